#include "editor/dialogs/worker_threads.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <utility>

#include "util/thread_name.h"

namespace varek {
namespace {

struct WorkerStart {
    std::string name;
    std::function<void()> body;
    std::shared_ptr<std::atomic<bool>> finished;
    // The owner's count of finished workers; the owner joins every worker
    // before it goes, so the count outlives the thread.
    std::atomic<std::uint64_t>* finished_count;
};

void* run_worker(void* argument) {
    std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
    name_current_thread(start->name);
    try {
        start->body();
    } catch (const std::exception& e) {
        std::cerr << start->name << ": " << e.what() << '\n';
    } catch (...) {
        std::cerr << start->name << ": unknown failure\n";
    }
    // Whatever the body captured goes before the thread counts as finished,
    // so a join never waits on a destructor that another join runs.
    start->body = nullptr;
    start->finished->store(true, std::memory_order_release);
    start->finished_count->fetch_add(1, std::memory_order_release);
    return nullptr;
}

}  // namespace

WorkerThreads::WorkerThreads() : stop_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WorkerThreads::~WorkerThreads() {
    stop_all();
    join_all();
    if (stop_fd_ >= 0) ::close(stop_fd_);
}

Result<void> WorkerThreads::start(const std::string& name, std::size_t stack_bytes,
                                  std::function<void()> body) {
    std::lock_guard lock(mutex_);
    // Checked under the lock stop_all takes too, so no worker starts after
    // join_all took its last look.
    if (stop_requested()) return Result<void>::failure("stopping");
    join_finished_locked();

    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto start =
        std::make_unique<WorkerStart>(WorkerStart{name, std::move(body), finished, &finished_count_});
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return Result<void>::failure("no thread attributes");
    pthread_t thread{};
    bool started = stack_bytes == 0 || pthread_attr_setstacksize(&attributes, stack_bytes) == 0;
    started = started && pthread_create(&thread, &attributes, run_worker, start.get()) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return Result<void>::failure("the system refused a new thread");
    start.release();  // the thread owns it now
    workers_.push_back(Worker{thread, std::move(finished)});
    return {};
}

void WorkerThreads::stop_all() {
    {
        std::lock_guard lock(mutex_);
        stopping_.store(true, std::memory_order_release);
    }
    if (stop_fd_ >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(stop_fd_, &one, sizeof one);
    }
}

void WorkerThreads::join_all() {
    // A worker may start another (the export's starter starts its render),
    // so look again until none is left.
    for (;;) {
        std::vector<Worker> taken;
        {
            std::lock_guard lock(mutex_);
            taken.swap(workers_);
        }
        if (taken.empty()) return;
        for (Worker& w : taken) pthread_join(w.thread, nullptr);
    }
}

std::size_t WorkerThreads::count() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void WorkerThreads::join_finished_locked() {
    std::erase_if(workers_, [](const Worker& w) {
        if (!w.finished->load(std::memory_order_acquire)) return false;
        pthread_join(w.thread, nullptr);  // ends at once: the body has returned
        return true;
    });
}

}  // namespace varek
