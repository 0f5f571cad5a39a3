#include "support/threads.h"

#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace varek::test {

namespace {

// Calls `f` with the /proc folder of each thread whose name starts with `prefix`.
template <class F>
void for_each_thread_named(std::string_view prefix, F&& f) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // A thread that ended while we listed has no name left to read.
        if (!std::getline(comm, name)) continue;
        if (name.starts_with(prefix)) f(task.path());
    }
}

}  // namespace

std::size_t count_threads_named(std::string_view prefix) {
    std::size_t count = 0;
    for_each_thread_named(prefix, [&](const std::filesystem::path&) { ++count; });
    return count;
}

std::uint64_t wakeups_of_threads_named(std::string_view prefix) {
    std::uint64_t wakeups = 0;
    for_each_thread_named(prefix, [&](const std::filesystem::path& task) {
        std::ifstream status(task / "status");
        for (std::string line; std::getline(status, line);) {
            constexpr std::string_view KEY = "voluntary_ctxt_switches:";
            if (line.starts_with(KEY)) wakeups += std::stoull(line.substr(KEY.size()));
        }
    });
    return wakeups;
}

std::size_t own_stack_bytes() {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    std::size_t bytes = 0;
    pthread_attr_getstacksize(&attributes, &bytes);
    pthread_attr_destroy(&attributes);
    return bytes;
}

}  // namespace varek::test
