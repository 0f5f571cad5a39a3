#pragma once
// A channel that holds only its newest value: one writer replaces the value
// and raises a version; any number of subscribers each remember the last
// version they saw. A subscriber can ask whether something new is there, take
// the value (marking it seen), and learn that the channel is closed once the
// writer is gone and nothing unseen is left.
//
// Subscribers that live on an event loop register a watcher, called (on the
// writer's thread, under the channel's lock) after every change and when the
// writer goes; it should only hand a wake-up to its loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace varek {

template <typename T>
class LatestValue {
    struct Shared {
        std::mutex mutex;
        T value;
        std::uint64_t version = 0;
        bool writer_alive = true;
        std::size_t subscribers = 0;
        std::uint64_t next_watcher_id = 0;
        std::vector<std::pair<std::uint64_t, std::function<void()>>> watchers;

        explicit Shared(T initial) : value(std::move(initial)) {}
        void wake_all() {
            for (auto& [id, watcher] : watchers) watcher();
        }
    };

public:
    class Subscriber;

    // The writer's end; moving it keeps the channel open, destroying it closes it.
    class Writer {
    public:
        Writer(Writer&&) noexcept = default;
        Writer& operator=(Writer&& other) noexcept {
            if (this != &other) {
                close();
                shared_ = std::move(other.shared_);
            }
            return *this;
        }
        ~Writer() { close(); }

        // Replaces the value unless nobody is subscribed any more; returns
        // whether it was replaced. Any thread.
        bool publish(T value) {
            if (!shared_) return false;
            std::lock_guard lock(shared_->mutex);
            if (shared_->subscribers == 0) return false;
            std::swap(shared_->value, value);
            ++shared_->version;
            shared_->wake_all();
            return true;
        }

        // Changes the value in place, whether or not anyone is subscribed. Any thread.
        template <typename F>
        void modify(F&& change) {
            if (!shared_) return;
            std::lock_guard lock(shared_->mutex);
            change(shared_->value);
            ++shared_->version;
            shared_->wake_all();
        }

    private:
        friend class LatestValue;
        explicit Writer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        void close() {
            if (!shared_) return;
            std::lock_guard lock(shared_->mutex);
            shared_->writer_alive = false;
            shared_->wake_all();
            shared_.reset();
        }
        std::shared_ptr<Shared> shared_;
    };

    // A reader with its own last-seen version. Copying makes a new
    // subscriber that has seen what this one has seen.
    class Subscriber {
    public:
        Subscriber(const Subscriber& other) : shared_(other.shared_), seen_(other.seen_version()) {
            std::lock_guard lock(shared_->mutex);
            ++shared_->subscribers;
        }
        Subscriber& operator=(const Subscriber&) = delete;
        ~Subscriber() {
            std::lock_guard lock(shared_->mutex);
            --shared_->subscribers;
            remove_watcher_locked();
        }

        // Any thread: something this subscriber has not seen yet.
        bool has_changed() const {
            std::lock_guard lock(shared_->mutex);
            return shared_->version != seen_;
        }
        // Any thread: the writer is gone and nothing unseen is left.
        bool is_closed() const {
            std::lock_guard lock(shared_->mutex);
            return !shared_->writer_alive && shared_->version == seen_;
        }
        // Any thread: a copy of the current value, which now counts as seen.
        T take() {
            std::lock_guard lock(shared_->mutex);
            seen_ = shared_->version;
            return shared_->value;
        }
        // Any thread: the current version counts as seen.
        void mark_seen() {
            std::lock_guard lock(shared_->mutex);
            seen_ = shared_->version;
        }
        // Any thread: `watcher` is called after every change and when the writer goes.
        void set_watcher(std::function<void()> watcher) {
            std::lock_guard lock(shared_->mutex);
            remove_watcher_locked();
            watcher_id_ = ++shared_->next_watcher_id;
            shared_->watchers.emplace_back(watcher_id_, std::move(watcher));
        }

    private:
        friend class LatestValue;
        explicit Subscriber(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
            ++shared_->subscribers;
        }
        std::uint64_t seen_version() const {
            std::lock_guard lock(shared_->mutex);
            return seen_;
        }
        void remove_watcher_locked() {
            if (watcher_id_ == 0) return;
            auto& list = shared_->watchers;
            std::erase_if(list, [&](const auto& entry) { return entry.first == watcher_id_; });
            watcher_id_ = 0;
        }

        std::shared_ptr<Shared> shared_;
        std::uint64_t seen_ = 0;
        std::uint64_t watcher_id_ = 0;
    };

    // A new channel holding `initial`, with its writer and a first subscriber.
    static std::pair<Writer, Subscriber> make(T initial) {
        auto shared = std::make_shared<Shared>(std::move(initial));
        return {Writer(shared), Subscriber(shared)};
    }
};

}  // namespace varek
