#pragma once
// The editor's short-lived worker threads (file dialogs, the export's starter
// and render threads): each named, each with the stack it asks for, and all
// of them stopped and joined when the owner goes, so that none outlives the
// instance or the library.
//
// Stopping is cooperative: `stop_all` raises one signal that every worker can
// poll (`stop_requested`) or wait on beside its own descriptors
// (`stop_fd`, readable from then on). A dialog thread kills its dialog child
// when it sees it; an export render checks it between blocks.

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "util/result.h"

namespace varek {

class WorkerThreads {
public:
    // Owner's thread (GUI or main). Fails only when the system gives no
    // event descriptor; the workers then run without one (see stop_fd).
    WorkerThreads();
    // Owner's thread. Stops and joins every worker (stop_all, then join).
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Any thread (the GUI, or a worker starting the next one). Starts `body`
    // on a new thread named `name` (cut to 15 bytes), with `stack_bytes` of
    // stack (0: the system's default). Joins the workers that have finished
    // first. Fails with "stopping" once stop_all was called, or when the
    // system refuses the thread; `body` then never runs.
    Result<void> start(const std::string& name, std::size_t stack_bytes, std::function<void()> body);

    // Any thread. Raises the stop signal; workers started from now on are refused.
    void stop_all();
    // Any thread, workers mostly.
    bool stop_requested() const { return stopping_.load(std::memory_order_acquire); }
    // A descriptor that becomes readable (and stays so) at stop_all, for
    // poll(); -1 when the system gave none.
    int stop_fd() const { return stop_fd_; }
    // The flag itself, for loops that take a pointer (the export's render).
    const std::atomic<bool>& stop_flag() const { return stopping_; }

    // Owner's thread. Waits for every worker to end (without stopping them).
    void join_all();
    // Any thread. Workers started and not yet joined (running or finished).
    std::size_t count() const;
    // Any thread. Workers whose body has returned, since the owner was made:
    // whatever a worker reports (a file's text, a notice, an export's
    // status) is in place before this count moves.
    std::uint64_t finished() const { return finished_count_.load(std::memory_order_acquire); }

private:
    struct Worker {
        pthread_t thread{};
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void join_finished_locked();

    mutable std::mutex mutex_;
    std::vector<Worker> workers_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> finished_count_{0};
    int stop_fd_ = -1;
};

}  // namespace varek
