// Many short connections and broken frames must leave nothing behind: no
// thread, no socket, no page count, and the server keeps answering. Run
// under AddressSanitizer, leaks fail the suite too.

#include <gtest/gtest.h>

#include "kalidraw/peer/server_fixture.h"

namespace varek {
namespace {

using namespace test;

// Checks that the server still answers both HTTP and a fresh WebSocket page, which must be greeted
// with a hello message; each test calls it before taking its baseline and again at the end.
void expect_server_answers(const RunningServer& s) {
    EXPECT_EQ(http_request(s.port(), "GET", "/config?token=" + s.token()).status, 200);
    RawWebSocket page(s.port(), s.ws_target());
    ASSERT_TRUE(page.connected());
    EXPECT_EQ(message_type(page.read_text().value_or("")), "hello");
}

TEST(KalidrawServerLoad, ThousandConnectCyclesLeaveNothingBehind) {
    RunningServer s;
    expect_server_answers(s);
    // The baseline is taken only after the probe page is gone, so whatever the first connection
    // set up is already in the counts.
    ASSERT_TRUE(wait_until([&] { return s.pages() == 0; }));
    const std::size_t threads = thread_count();
    const std::size_t fds = open_fd_count();

    for (int cycle = 0; cycle < 1000; ++cycle) {
        RawWebSocket page(s.port(), s.ws_target());
        ASSERT_TRUE(page.connected()) << cycle;
        ASSERT_EQ(message_type(page.read_text().value_or("")), "hello") << cycle;
        // Even cycles send a close frame before the socket goes and odd ones just drop it, so both
        // ways a page can end must free what it held.
        if (cycle % 2 == 0) page.send_frame(8, std::string("\x03\xe8", 2));
    }
    EXPECT_TRUE(wait_until([&] { return s.pages() == 0; }, 10000ms)) << s.pages();
    // Descriptors are waited on and compared with at most rather than equal, since the server's
    // side of each socket may close after the test's side.
    EXPECT_TRUE(wait_until([&] { return open_fd_count() <= fds; }, 10000ms))
        << open_fd_count() << " > " << fds;
    EXPECT_EQ(thread_count(), threads);
    expect_server_answers(s);
}

TEST(KalidrawServerLoad, MalformedFramesLeaveNothingBehind) {
    RunningServer s;
    expect_server_answers(s);
    ASSERT_TRUE(wait_until([&] { return s.pages() == 0; }));
    const std::size_t threads = thread_count();
    const std::size_t fds = open_fd_count();

    RawWebSocket steady(s.port(), s.ws_target());
    ASSERT_TRUE(steady.connected());
    for (int i = 0; i < 200; ++i) {
        switch (i % 5) {
            case 0: {  // readable frame, unreadable command: answered, connection stays
                // i % 3 picks between an id of -1, which is readable JSON with a bad id, and a
                // lone bracket, which is not JSON; i = 0 sends the bracket, i = 5 sends -1. Both
                // must be answered with an error while the steady connection stays usable.
                ASSERT_TRUE(
                    steady.send_text("{\"type\":\"ping\",\"id\":" + std::string(i % 3 ? "-1" : "[") + "}"));
                ASSERT_TRUE(steady.read_type("error")) << i;
                break;
            }
            default: {  // broken at the protocol level: the connection ends
                // Each broken frame goes on a new connection, since the server ends the connection
                // it arrives on.
                RawWebSocket page(s.port(), s.ws_target());
                ASSERT_TRUE(page.connected());
                std::string frame;
                if (i % 5 == 1) frame = std::string("\x81\x02\xff\xfe", 4);          // unmasked
                if (i % 5 == 2) frame = std::string("\x83\x80\x00\x00\x00\x00", 6);  // reserved opcode
                if (i % 5 == 3) frame = std::string("\x81\x82\x00\x00\x00\x00\xc3\x28", 8);  // bad UTF-8
                if (i % 5 == 4) frame = std::string("\x89\xfe\x01\x00\x00\x00\x00\x00", 8);  // long ping
                ASSERT_TRUE(page.send_raw(frame));
                EXPECT_TRUE(page.wait_closed()) << i;
            }
        }
    }
    // Closing the steady page last checks that a page open for the whole run is also counted down.
    steady.close_now();
    EXPECT_TRUE(wait_until([&] { return s.pages() == 0; }, 10000ms)) << s.pages();
    EXPECT_TRUE(wait_until([&] { return open_fd_count() <= fds; }, 10000ms))
        << open_fd_count() << " > " << fds;
    EXPECT_EQ(thread_count(), threads);
    expect_server_answers(s);
}

}  // namespace
}  // namespace varek
