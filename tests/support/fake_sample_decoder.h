#pragma once
// A sample decoder for the sample loader's tests: files of given lengths by
// name, its calls counted per path; a file whose name starts with "slow"
// holds the decode until the test releases it or the loader abandons it.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin/sample_file_loader.h"

namespace varek::test {

struct FakeDecoder {
    std::map<std::string, std::size_t> frames;
    std::mutex mutex;
    std::map<std::string, int> calls;
    std::atomic<bool> release{false};
    std::atomic<bool> slow_entered{false};
    std::atomic<bool> saw_cancel{false};
    std::atomic<bool> decoded{false};

    LimitedSampleDecoder decoder() {
        return [this](const std::filesystem::path& path, const DecodeLimits& limits) -> Result<MonoAudio> {
            {
                std::lock_guard lock(mutex);
                ++calls[path.string()];
            }
            if (path.filename().string().starts_with("slow")) {
                slow_entered = true;
                // Bounded, so that a caller that waits for the decode fails
                // its test instead of hanging it.
                const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!release && std::chrono::steady_clock::now() < give_up) {
                    if (limits.cancel != nullptr && limits.cancel->load()) {
                        saw_cancel = true;
                        return Result<MonoAudio>::failure(std::string(DECODE_CANCELLED_TEXT));
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            const auto it = frames.find(path.filename().string());
            if (it == frames.end()) return Result<MonoAudio>::failure("unknown file");
            decoded = true;
            return MonoAudio{std::vector<float>(it->second, 0.5f), 48000.f};
        };
    }
    int calls_of(const std::string& path) {
        std::lock_guard lock(mutex);
        return calls[path];
    }
};

}  // namespace varek::test
