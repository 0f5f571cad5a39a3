#pragma once
// A dialog runner for tests: answers the dialogs from a script, in order
// (past its end: a cancel), and keeps what was asked.
//
// Threads: the runner runs on the dialogs' worker threads.

#include <deque>
#include <filesystem>
#include <mutex>
#include <vector>

#include "editor/dialogs/file_dialog.h"

namespace varek::test {

struct ScriptedDialogs {
    std::mutex mutex;
    std::deque<DialogAnswer> answers;
    std::vector<DialogRequest> requests;

    DialogRunner runner() {
        return [this](const DialogRequest& request, const WorkerThreads&) {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            if (answers.empty()) return DialogAnswer{};
            DialogAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

inline DialogAnswer chosen(const std::filesystem::path& path) {
    return DialogAnswer{DialogAnswer::Outcome::Chosen, path, {}};
}

}  // namespace varek::test
