/*
 * Checks that os_thread_name shortens names to at most 15 bytes without splitting a UTF-8
 * character, and that naming the running thread makes pthread_getname_np show that shortened name.
 */
#include "util/thread_name.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace varek {
namespace {

TEST(ThreadName, NamesAreCutTo15BytesOnACharacterBoundary) {
    struct Case {
        std::string_view name;
        std::string_view cut;
    };
    // In the last two cases 14 ASCII bytes plus the two-byte é would end at byte 16, so é is
    // dropped; after 13 bytes it ends at byte 15 and stays.
    const Case cases[] = {
        {"varek-kalidraw-bridge", "varek-kalidraw-"},
        {"varek-kalidraw-server", "varek-kalidraw-"},
        {"varek-plugin-init", "varek-plugin-in"},
        {"song-worker", "song-worker"},
        {"", ""},
        {"aaaaaaaaaaaaaa\xc3\xa9", "aaaaaaaaaaaaaa"},  // é would straddle byte 15
        {"aaaaaaaaaaaaa\xc3\xa9z", "aaaaaaaaaaaaa\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(os_thread_name(c.name), c.cut) << c.name;
}

TEST(ThreadName, TheSystemShowsTheCutName) {
    // Zero-filled so the buffer holds a terminated string even if the call writes nothing.
    char shown[32] = {};
    std::thread t([&] {
        name_current_thread("varek-kalidraw-bridge");
        // Read inside the same thread, since the name belongs to the thread that set it.
        pthread_getname_np(pthread_self(), shown, sizeof shown);
    });
    t.join();
    EXPECT_STREQ(shown, "varek-kalidraw-");
}

}  // namespace
}  // namespace varek
