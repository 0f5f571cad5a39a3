#include "support/gui_run_loop.h"

#include <poll.h>

#include <algorithm>
#include <utility>

namespace varek::test {

int GuiRunLoop::add_timer(std::chrono::milliseconds period, Callback callback) {
    const int id = next_id_++;
    timers_.push_back({id, std::max(period, std::chrono::milliseconds(1)),
                       std::chrono::steady_clock::now() + period, std::move(callback)});
    return id;
}

bool GuiRunLoop::remove_timer(int id) {
    return std::erase_if(timers_, [&](const Timer& timer) { return timer.id == id; }) > 0;
}

bool GuiRunLoop::add_fd(int fd, Callback callback) {
    if (fd < 0) return false;
    remove_fd(fd);
    fds_.push_back({fd, std::move(callback)});
    return true;
}

bool GuiRunLoop::remove_fd(int fd) {
    return std::erase_if(fds_, [&](const Fd& entry) { return entry.fd == fd; }) > 0;
}

void GuiRunLoop::post(Callback callback) {
    posted_.push_back(std::move(callback));
}

void GuiRunLoop::post_idle(Callback callback) {
    idle_.push_back(std::move(callback));
}

void GuiRunLoop::dispatch_once(std::chrono::steady_clock::time_point deadline) {
    // What was posted before this turn runs now; what it posts, next turn.
    std::vector<Callback> posted = std::exchange(posted_, {});
    for (auto& callback : posted) callback();
    if (!posted.empty()) return;
    auto wake = deadline;
    for (const auto& timer : timers_) wake = std::min(wake, timer.next);
    const auto now = std::chrono::steady_clock::now();
    // Rounded up: a wait cut to 0 ms would spin through the last millisecond
    // before every tick (a host's loop that costs a core's tenth of its own).
    // Idle work waiting: look, but do not wait.
    const int wait_ms = wake > now && idle_.empty()
                            ? int(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count())
                            : 0;
    std::vector<pollfd> descriptors;
    for (const auto& entry : fds_) descriptors.push_back({entry.fd, POLLIN, 0});
    poll(descriptors.data(), descriptors.size(), wait_ms);
    bool busy = false;
    // Callbacks may add or remove entries: look each up again before calling.
    for (const auto& descriptor : descriptors) {
        if (descriptor.revents == 0) continue;
        busy = true;
        const auto it =
            std::find_if(fds_.begin(), fds_.end(), [&](const Fd& e) { return e.fd == descriptor.fd; });
        if (it != fds_.end()) {
            Callback callback = it->callback;
            callback();
        }
    }
    std::vector<int> due;
    for (const auto& timer : timers_) {
        if (timer.next <= std::chrono::steady_clock::now()) due.push_back(timer.id);
    }
    for (const int id : due) {
        const auto it =
            std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
        if (it == timers_.end()) continue;
        it->next = std::chrono::steady_clock::now() + it->period;
        Callback callback = it->callback;
        callback();
    }
    if (busy || !due.empty()) return;
    std::vector<Callback> idle = std::exchange(idle_, {});
    for (auto& callback : idle) callback();
}

bool GuiRunLoop::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        dispatch_once(deadline);
    }
    return true;
}

void GuiRunLoop::fire_everything() {
    // Copies: a callback may add or remove entries.
    std::vector<Callback> callbacks;
    for (const auto& timer : timers_) callbacks.push_back(timer.callback);
    for (const auto& entry : fds_) callbacks.push_back(entry.callback);
    for (auto& callback : callbacks) callback();
}

void GuiRunLoop::run_for(std::chrono::milliseconds duration) {
    run_until([] { return false; }, duration);
}

}  // namespace varek::test
