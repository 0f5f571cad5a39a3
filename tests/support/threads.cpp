#include "support/threads.h"

#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace varek::test {

std::size_t count_threads_named(std::string_view prefix) {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // A thread that ended while we listed has no name left to read.
        if (!std::getline(comm, name)) continue;
        if (name.starts_with(prefix)) ++count;
    }
    return count;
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
