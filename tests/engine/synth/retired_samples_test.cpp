/*
 * RetiredSamples is a bounded queue: the audio thread hands sample handles to it with retire, and
 * another thread drops them with collect, so the last release and delete happen off the audio
 * thread. These tests spot any delete on the audio thread with a thread-local flag and a logging
 * deleter. One test runs a single thread with a full queue; the other races a producer against a
 * collector.
 */
#include "engine/synth/retired_samples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace varek {
namespace {

// Set on the thread that plays the audio thread.
thread_local bool on_audio_thread = false;

// Sample data whose release notes whether it happened on the audio thread.
struct ReleaseLog {
    std::atomic<int> released{0};
    std::atomic<int> released_on_audio_thread{0};
};

std::shared_ptr<const SampleData> logged_sample(ReleaseLog& log) {
    // The deleter counts every release, and separately those that happen on a thread marked as the
    // audio thread.
    return std::shared_ptr<const SampleData>(new SampleData(16, 0.5f), [&log](const SampleData* data) {
        if (on_audio_thread) ++log.released_on_audio_thread;
        ++log.released;
        delete data;
    });
}

TEST(RetiredSamples, HandlesLeaveTheAudioThreadAndAFullQueueRefusesWithoutLettingGo) {
    RetiredSamples retired(4);
    ReleaseLog log;
    on_audio_thread = true;
    std::vector<std::shared_ptr<const SampleData>> kept;
    {
        for (int k = 0; k < 4; ++k) {
            auto data = logged_sample(log);
            EXPECT_TRUE(retired.retire(data));
            // A successful retire takes the handle, leaving the caller's pointer empty.
            EXPECT_FALSE(data);
        }
        EXPECT_FALSE(retired.has_room());
        auto extra = logged_sample(log);
        EXPECT_FALSE(retired.retire(extra));
        // When the queue is full, retire returns false and leaves the handle with the caller.
        ASSERT_TRUE(extra);  // still ours
        kept.push_back(std::move(extra));
    }
    std::size_t collected = 0;
    // A new thread starts with the flag false, so its releases count as off the audio thread.
    std::thread main_thread([&] { collected = retired.collect(); });
    main_thread.join();
    EXPECT_EQ(collected, 4u);
    EXPECT_EQ(log.released, 4);
    EXPECT_EQ(log.released_on_audio_thread, 0);
    EXPECT_TRUE(retired.has_room());
    on_audio_thread = false;
    kept.clear();
}

TEST(RetiredSamples, AnAudioThreadAndACollectorRunTogether) {
    RetiredSamples retired(8);
    ReleaseLog log;
    constexpr int COUNT = 5000;
    std::atomic<bool> done = false;
    std::thread audio([&] {
        on_audio_thread = true;
        for (int k = 0; k < COUNT; ++k) {
            auto data = logged_sample(log);
            while (!retired.retire(data)) std::this_thread::yield();
        }
        done = true;
    });
    std::thread collector([&] {
        while (!done) retired.collect();
    });
    audio.join();
    collector.join();
    // Picks up anything retired after the collector's last pass.
    retired.collect();
    EXPECT_EQ(log.released, COUNT);
    EXPECT_EQ(log.released_on_audio_thread, 0);
}

}  // namespace
}  // namespace varek
