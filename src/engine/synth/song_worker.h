#pragma once
// The song worker: a thread of its own that applies the engine's song edits
// to the song store and republishes the song for the audio thread. The audio
// thread never takes the song store's lock; this worker takes it for it.

#include <cstddef>

#include "engine/synth/song_edit_channel.h"
#include "models/song_store.h"

namespace varek {

// The worker thread's name, as `top -H` and debuggers show it.
inline constexpr const char* SONG_WORKER_THREAD_NAME = "varek-song";

// What the worker shares with the editor.
struct SongWorkerShared {
    SongStore song;
    PatternChainStore chain;
    SongBufferInput buffer;
};

// Worker thread: the thread's whole body. Until the channel closes: waits for
// an edit, applies it and every edit queued behind it under one hold of the
// song store's lock (skipping them when the lock was abandoned), then
// publishes a fresh snapshot of the song and the chain. Every edit, even a
// skipped one, is followed by a publication, and each batch is counted on
// the song store (note_written) for the editor.
void song_worker_loop(SongEditReceiver receiver, SongWorkerShared shared);

// Main thread (plug-in construction). Makes the channel, starts the worker
// on it and returns the sending end, which owns the thread: dropping the
// sender (with the engine that holds it) ends and joins the worker.
SongEditSender start_song_worker(SongWorkerShared shared, std::size_t capacity = SONG_EDIT_QUEUE_CAPACITY);

}  // namespace varek
