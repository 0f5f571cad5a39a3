#include "framework/audio_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace varek {
namespace {

std::size_t g_lines = 0;
std::size_t g_warnings = 0;
void count_line(LogLevel level, std::string_view) {
    ++(level == LogLevel::Warning ? g_warnings : g_lines);
}

TEST(AudioLog, QueuesOnOneThreadAndWritesOnAnother) {
    AudioLog log;
    const std::string long_line(500, 'x');
    std::size_t accepted = 0;
    std::thread audio([&] {
        // The queue holds at least its capacity; beyond its storage a line is
        // lost rather than allocated.
        while (accepted < 100 * AudioLog::CAPACITY && log.push(LogLevel::Info, long_line)) ++accepted;
    });
    audio.join();
    EXPECT_GE(accepted, AudioLog::CAPACITY);
    EXPECT_LT(accepted, 100 * AudioLog::CAPACITY);
    EXPECT_TRUE(log.waiting());
    EXPECT_EQ(log.drain(count_line), accepted);
    EXPECT_EQ(g_lines, accepted);
    EXPECT_EQ(g_warnings, 1u);  // "1 audio-thread log lines lost"
    EXPECT_FALSE(log.waiting());
    EXPECT_EQ(log.drain(count_line), 0u);
}

}  // namespace
}  // namespace varek
