#pragma once
// A host's GUI run loop for tests: timers and descriptors that a plug-in
// registers (CLAP timer-support and posix-fd-support, VST3 IRunLoop), run on
// the test's thread until a condition holds or a time limit passes.

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace varek::test {

class GuiRunLoop {
public:
    using Callback = std::function<void()>;

    // A timer firing every `period`; its id (never 0).
    int add_timer(std::chrono::milliseconds period, Callback callback);
    bool remove_timer(int id);
    // A descriptor whose readiness (input or error) calls `callback`.
    bool add_fd(int fd, Callback callback);
    bool remove_fd(int fd);
    std::size_t timers() const { return timers_.size(); }
    std::size_t fds() const { return fds_.size(); }

    // Runs timers and descriptors until `done()` holds (true) or `limit`
    // passes (false). `done` is checked after every dispatch.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Runs for `duration`.
    void run_for(std::chrono::milliseconds duration);

private:
    struct Timer {
        int id;
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point next;
        Callback callback;
    };
    struct Fd {
        int fd;
        Callback callback;
    };
    void dispatch_once(std::chrono::steady_clock::time_point deadline);

    std::vector<Timer> timers_;
    std::vector<Fd> fds_;
    int next_id_ = 1;
};

}  // namespace varek::test
