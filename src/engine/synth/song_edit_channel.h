#pragma once
// The road from the engine to the song worker: a pre-sized single-producer
// queue of SongEdits. The engine (the audio thread) only ever tries to send:
// a send never blocks, locks or allocates; a full queue, or one whose
// receiver is gone, drops the edit and counts it. The
// worker sleeps until an edit comes: the send that finds it asleep wakes it
// with one non-blocking write to an event descriptor (util/wake_signal.h);
// the sends while it is awake cost a fence and a load.
//
// Closing: destroying the sender closes the channel. The receiver then hands
// out what is still queued and reports the end; when the sender owns the
// worker thread it joins it, so a dropped engine leaves no thread behind.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "engine/synth/song_edit.h"

namespace varek {

// Room for over ten blocks' worth of recorded changes at the most a block
// can record (47 parameters on 8 channels), while the worker is busy copying
// the song for the audio thread.
inline constexpr std::size_t SONG_EDIT_QUEUE_CAPACITY = 4096;

struct SongEditChannelState;

class SongEditSender {
public:
    explicit SongEditSender(std::shared_ptr<SongEditChannelState> state);
    SongEditSender(SongEditSender&&) noexcept = default;
    SongEditSender& operator=(SongEditSender&&) = delete;
    SongEditSender(const SongEditSender&) = delete;
    // Main thread (whoever drops the engine). Closes the channel and joins
    // the worker thread this sender owns.
    ~SongEditSender();

    // Audio thread. Queues `edit` and wakes the worker if it sleeps; false
    // when the queue is full or nobody receives any more (the edit is
    // dropped and counted). Never blocks, allocates or locks.
    bool try_send(const SongEdit& edit);

    // Any thread. Edits dropped so far.
    std::uint64_t dropped() const;

    // Main thread. Hands the sender the thread that drains the channel; the
    // sender joins it when it closes.
    void own_worker(std::thread worker);

private:
    std::shared_ptr<SongEditChannelState> state_;
    std::thread worker_;
};

class SongEditReceiver {
public:
    explicit SongEditReceiver(std::shared_ptr<SongEditChannelState> state);
    SongEditReceiver(SongEditReceiver&&) noexcept = default;
    SongEditReceiver& operator=(SongEditReceiver&&) = delete;
    SongEditReceiver(const SongEditReceiver&) = delete;
    // Tells the sender that nothing will be received any more.
    ~SongEditReceiver();

    // Worker thread. Waits for the next edit; empty once the channel is
    // closed and everything sent before has been handed out.
    std::optional<SongEdit> receive();

    // Worker thread. The next edit when one is queued; never waits.
    std::optional<SongEdit> try_receive();

private:
    std::shared_ptr<SongEditChannelState> state_;
};

// Main thread. A channel with room for at least `capacity` edits.
std::pair<SongEditSender, SongEditReceiver> make_song_edit_channel(
    std::size_t capacity = SONG_EDIT_QUEUE_CAPACITY);

}  // namespace varek
