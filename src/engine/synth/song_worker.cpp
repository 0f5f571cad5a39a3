#include "engine/synth/song_worker.h"

#include <thread>
#include <utility>

#include "util/thread_name.h"

namespace varek {

void song_worker_loop(SongEditReceiver receiver, SongWorkerShared shared) {
    while (std::optional<SongEdit> edit = receiver.receive()) {
        {
            auto song = shared.song->lock();
            // Edits that arrived while the song was being copied join this
            // one, so a burst of recorded changes costs one copy, not one per
            // change. The batch is bounded by the queue's size.
            std::size_t taken = 0;
            do {
                if (!song.abandoned()) apply_song_edit(*song, *edit);
            } while (++taken < SONG_EDIT_QUEUE_CAPACITY && (edit = receiver.try_receive()));
        }
        // The editor draws the song again when it sees this count move.
        shared.song->note_written();
        publish_song_snapshot(shared.buffer, shared.song, shared.chain);
    }
}

SongEditSender start_song_worker(SongWorkerShared shared, std::size_t capacity) {
    auto [sender, receiver] = make_song_edit_channel(capacity);
    sender.own_worker(std::thread([receiver = std::move(receiver), shared = std::move(shared)]() mutable {
        name_current_thread(SONG_WORKER_THREAD_NAME);
        song_worker_loop(std::move(receiver), std::move(shared));
    }));
    return std::move(sender);
}

}  // namespace varek
