/*
 * Runs a callable on a new POSIX thread with a PLUGIN_INIT_STACK_BYTES stack and blocks until that
 * thread ends, turning anything the callable throws into error text instead of letting it escape
 * the thread. run_on_plugin_init_thread keeps the InitJob on its own frame, passes its address to
 * run_init_job, and reads the job's error only after the join. construct_plugin_on_init_thread
 * uses this to build a DrumPlugin.
 */
#include "plugin/plugin_init_thread.h"

#include <pthread.h>

#include <exception>

#include "util/thread_name.h"

namespace varek {
namespace {

struct InitJob {
    const std::function<void()>* body;
    std::optional<std::string> error;
};

void* run_init_job(void* argument) {
    auto& job = *static_cast<InitJob*>(argument);
    name_current_thread(PLUGIN_INIT_THREAD_NAME);
    try {
        (*job.body)();
    } catch (const std::exception& e) {
        job.error = std::string("plugin init thread panicked: ") + e.what();
    } catch (...) {
        job.error = "plugin init thread panicked";
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> run_on_plugin_init_thread(const std::function<void()>& body) {
    // std::thread cannot choose its stack size; a POSIX thread can.
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return "failed to spawn plugin init thread";
    // The job stays on this frame until the join at the end, so the thread may write its error
    // through the pointer and this thread reads that write after pthread_join returns.
    InitJob job{&body, std::nullopt};
    pthread_t thread;
    // If the stack size cannot be set, && skips pthread_create, so no thread exists and none is
    // joined.
    const bool started = pthread_attr_setstacksize(&attributes, PLUGIN_INIT_STACK_BYTES) == 0 &&
                         pthread_create(&thread, &attributes, run_init_job, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return "failed to spawn plugin init thread";
    pthread_join(thread, nullptr);
    return job.error;
}

Result<std::unique_ptr<DrumPlugin>> construct_plugin_on_init_thread() {
    std::unique_ptr<DrumPlugin> plugin;
    if (auto error = run_on_plugin_init_thread([&] { plugin = std::make_unique<DrumPlugin>(); })) {
        return Result<std::unique_ptr<DrumPlugin>>::failure(std::move(*error));
    }
    return plugin;
}

}  // namespace varek
