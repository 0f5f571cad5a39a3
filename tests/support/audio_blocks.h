#pragma once
// A host's audio thread for editor tests: `block` called again and again on
// a thread of its own, about every `period` (as a sound card asks), until
// the object goes. Its calls never overlap; the destructor joins the thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace varek::test {

class AudioBlocks {
public:
    AudioBlocks(std::chrono::microseconds period, std::function<void()> block);
    ~AudioBlocks();
    AudioBlocks(const AudioBlocks&) = delete;
    AudioBlocks& operator=(const AudioBlocks&) = delete;

    // Blocks run so far (any thread).
    std::uint64_t blocks() const { return blocks_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> blocks_{0};
    std::thread thread_;
};

}  // namespace varek::test
