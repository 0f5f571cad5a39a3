#pragma once
// Hands work from other threads to the server's event loop while it runs.
// Before the loop is attached and after it is detached, work is dropped.

#include <functional>
#include <mutex>

namespace varek {

class LoopMailbox {
public:
    using Task = std::function<void()>;
    using Poster = std::function<void(Task)>;

    // Any thread: hands `task` to the loop; returns false when it was dropped.
    bool post(Task task) {
        std::lock_guard lock(mutex_);
        if (!poster_) return false;
        poster_(std::move(task));
        return true;
    }
    // Server thread, when the loop starts taking work.
    void attach(Poster poster) {
        std::lock_guard lock(mutex_);
        poster_ = std::move(poster);
    }
    // Server thread, before the loop is torn down.
    void detach() {
        std::lock_guard lock(mutex_);
        poster_ = nullptr;
    }

private:
    std::mutex mutex_;
    Poster poster_;
};

}  // namespace varek
