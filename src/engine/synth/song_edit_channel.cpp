/*
 * Both ends hold this state through a shared_ptr. The sender enqueues and then notifies the wake
 * signal. The receiver waits until an edit is queued or the channel is closed. Destroying the
 * sender sets closed and joins the worker it owns. Destroying the receiver sets receiver_gone, and
 * from then on every send is dropped.
 */
#include "engine/synth/song_edit_channel.h"

#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>

#include "util/wake_signal.h"

namespace varek {

struct SongEditChannelState {
    explicit SongEditChannelState(std::size_t capacity) : queue(capacity) {}

    moodycamel::ReaderWriterQueue<SongEdit> queue;
    // Counts edits dropped for either reason: a full queue or a gone receiver.
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<bool> receiver_gone{false};
    // Set by the sender's end before its last wake-up.
    std::atomic<bool> closed{false};
    WakeSignal wake;
};

SongEditSender::SongEditSender(std::shared_ptr<SongEditChannelState> state) : state_(std::move(state)) {}

SongEditSender::~SongEditSender() {
    if (!state_) return;  // moved from
    // Stored with release before the wake-up, so a receiver that acquires it also sees every edit
    // enqueued before it.
    state_->closed.store(true, std::memory_order_release);
    state_->wake.notify();
    // Joined only after the close, so the worker's receive can return empty and its loop can end.
    if (worker_.joinable()) worker_.join();
}

bool SongEditSender::try_send(const SongEdit& edit) {
    if (state_->receiver_gone.load(std::memory_order_relaxed) || !state_->queue.try_enqueue(edit)) {
        state_->dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    state_->wake.notify();
    return true;
}

std::uint64_t SongEditSender::dropped() const {
    return state_->dropped.load(std::memory_order_relaxed);
}

void SongEditSender::own_worker(std::thread worker) {
    worker_ = std::move(worker);
}

SongEditReceiver::SongEditReceiver(std::shared_ptr<SongEditChannelState> state) : state_(std::move(state)) {}

SongEditReceiver::~SongEditReceiver() {
    if (state_) state_->receiver_gone.store(true, std::memory_order_relaxed);
}

std::optional<SongEdit> SongEditReceiver::try_receive() {
    SongEdit edit;
    if (!state_->queue.try_dequeue(edit)) return std::nullopt;
    return edit;
}

std::optional<SongEdit> SongEditReceiver::receive() {
    for (;;) {
        if (auto edit = try_receive()) return edit;
        // Everything was sent before the close, so one more look after seeing
        // it finds whatever is left.
        if (state_->closed.load(std::memory_order_acquire)) return try_receive();
        // The predicate tests the same two conditions as the loop, so the wait ends on either a
        // queued edit or the close.
        state_->wake.wait([&] {
            return state_->queue.peek() != nullptr || state_->closed.load(std::memory_order_acquire);
        });
    }
}

std::pair<SongEditSender, SongEditReceiver> make_song_edit_channel(std::size_t capacity) {
    auto state = std::make_shared<SongEditChannelState>(capacity);
    // The state lives until the later of the two ends is destroyed.
    return {SongEditSender(state), SongEditReceiver(state)};
}

}  // namespace varek
