#pragma once
// A host's GUI run loop for tests: timers and descriptors that a plug-in
// registers (CLAP timer-support and posix-fd-support, VST3 IRunLoop), run on
// the test's thread until a condition holds or a time limit passes. Idle
// work runs only in a turn where no timer came due and no descriptor was
// ready, as a GTK host lays out and repaints its widgets at idle priority,
// below its timers: a timer whose work takes longer than its period starves
// it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace varek::test {

// How a test host answers a plug-in's request to resize its window: not at
// all (the plug-in resizes itself), inside the request (as many hosts do),
// or from its run loop after the request has returned.
enum class ResizeAnswer { None, AtOnce, Later };

class GuiRunLoop {
public:
    using Callback = std::function<void()>;

    // A timer firing every `period`; its id (never 0).
    int add_timer(std::chrono::milliseconds period, Callback callback);
    bool remove_timer(int id);
    // A descriptor whose readiness (input or error) calls `callback`.
    bool add_fd(int fd, Callback callback);
    bool remove_fd(int fd);
    // Runs `callback` once, on the loop's next turn (never inside this call).
    void post(Callback callback);
    std::size_t posted() const { return posted_.size(); }
    // Runs `callback` once, in the first turn with nothing else to do.
    void post_idle(Callback callback);
    std::size_t idle_posted() const { return idle_.size(); }
    std::size_t timers() const { return timers_.size(); }
    std::size_t fds() const { return fds_.size(); }

    // Runs timers and descriptors until `done()` holds (true) or `limit`
    // passes (false). `done` is checked after every dispatch.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Runs for `duration`.
    void run_for(std::chrono::milliseconds duration);
    // Calls every timer and descriptor now, due or not: a host that serves
    // its run loop inside a plug-in's call to it.
    void fire_everything();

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
    std::vector<Callback> posted_;
    std::vector<Callback> idle_;
    int next_id_ = 1;
};

}  // namespace varek::test
