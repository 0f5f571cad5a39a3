#include "support/threads.h"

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

}  // namespace varek::test
