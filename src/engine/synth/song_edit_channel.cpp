#include "engine/synth/song_edit_channel.h"

#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace varek {

struct SongEditChannelState {
    explicit SongEditChannelState(std::size_t capacity) : queue(capacity) {}

    moodycamel::ReaderWriterQueue<SongEdit> queue;
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<bool> receiver_gone{false};
    // Closing only; the audio thread never touches these.
    std::mutex mutex;
    std::condition_variable closing;
    bool closed = false;
};

SongEditSender::SongEditSender(std::shared_ptr<SongEditChannelState> state) : state_(std::move(state)) {}

SongEditSender::~SongEditSender() {
    if (!state_) return;  // moved from
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->closing.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool SongEditSender::try_send(const SongEdit& edit) {
    if (state_->receiver_gone.load(std::memory_order_relaxed) || !state_->queue.try_enqueue(edit)) {
        state_->dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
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
        std::unique_lock lock(state_->mutex);
        // Everything was sent before the close, so one more look after seeing
        // it finds whatever is left.
        if (state_->closed) return try_receive();
        state_->closing.wait_for(lock, SONG_EDIT_POLL_INTERVAL);
    }
}

std::pair<SongEditSender, SongEditReceiver> make_song_edit_channel(std::size_t capacity) {
    auto state = std::make_shared<SongEditChannelState>(capacity);
    return {SongEditSender(state), SongEditReceiver(state)};
}

}  // namespace varek
