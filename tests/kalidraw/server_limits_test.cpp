// Local processes without the token, and pages that misbehave, cannot hold
// the drawing server's connections or memory: requests have a time limit,
// connections a cap, buffered bytes one budget. Every wait is bounded and
// every peer is on the loopback address.

#include "kalidraw/server/server_limits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "kalidraw/peer/server_fixture.h"
#include "support/temp_dir.h"

namespace varek {
namespace {

using namespace test;
using Connections = std::vector<std::unique_ptr<RawConnection>>;

Connections open_idle(std::uint16_t port, int count) {
    Connections out;
    for (int i = 0; i < count; ++i) {
        out.push_back(std::make_unique<RawConnection>(port));
        EXPECT_TRUE(out.back()->connected()) << i;
        if (i % 2 == 1) out.back()->send("GET /config HTTP/1.1\r\nHost: 127");  // a request never finished
    }
    return out;
}

TEST(KalidrawServerLimits, ARealPageIsServedWhileAHundredIdleConnectionsAreHeld) {
    RunningServer s;  // the shipped limits: 64 connections, five seconds for a request
    Connections idle = open_idle(s.port(), 100);

    RawWebSocket page(s.port(), s.ws_target());
    ASSERT_TRUE(page.connected()) << page.reply.status;
    EXPECT_EQ(message_type(page.read_text().value_or("")), "hello");
    EXPECT_EQ(http_request(s.port(), "GET", "/config?token=" + s.token()).status, 200);

    // Each connection past the cap made the oldest one still waiting go: 36
    // for the idle ones and one for the page, whose connection then left the
    // count, so /config found room.
    for (std::size_t i = 0; i < idle.size(); ++i) {
        if (i < 37) {
            EXPECT_TRUE(idle[i]->wait_closed(3000ms)) << "connection " << i << " is among the oldest 37";
        } else {
            EXPECT_FALSE(idle[i]->wait_closed(5ms)) << "connection " << i << " is among the newest 63";
        }
    }
}

TEST(KalidrawServerLimits, ConnectionsThatSendNoRequestInTimeAreClosed) {
    ServerLimits limits;
    limits.request_time = std::chrono::milliseconds(200);
    RunningServer s({}, limits);
    Connections idle = open_idle(s.port(), 10);
    // A kept-alive connection waits no longer for its next request.
    RawConnection kept(s.port());
    ASSERT_TRUE(kept.send("GET /config HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // A page is no longer an HTTP connection: it streams on past the limit.
    RawWebSocket page(s.port(), s.ws_target());
    ASSERT_TRUE(page.connected());

    for (auto& connection : idle) EXPECT_TRUE(connection->wait_closed(3000ms));
    EXPECT_TRUE(kept.wait_closed(3000ms));
    EXPECT_TRUE(page.read_type("metrics_frame", 1000ms)) << "the page outlives the request limit";
    EXPECT_EQ(s.pages(), 1u);
}

TEST(KalidrawServerLimits, PagesShareOneBufferBudgetAndTheirNumberIsCapped) {
    ServerLimits limits;
    limits.buffered_bytes = 1 << 20;
    limits.pages = 3;
    RunningServer s({}, limits);
    const std::string part(700 * 1024, 'x');

    // Two unfinished messages of 700 KiB do not fit into 1 MiB together:
    // the page whose bytes pass the budget is cut off, the first one stays.
    RawWebSocket first(s.port(), s.ws_target());
    RawWebSocket second(s.port(), s.ws_target());
    ASSERT_TRUE(first.connected() && second.connected());
    ASSERT_TRUE(first.send_frame(1, part, false));
    ASSERT_TRUE(wait_until([&] { return s.state().buffers->used() == part.size(); }));
    second.send_frame(1, part, false);
    EXPECT_TRUE(second.wait_closed());

    // Finished and handled, a message gives its bytes back for the next page.
    ASSERT_TRUE(first.send_frame(0, "", true));
    EXPECT_TRUE(first.read_type("error"));
    EXPECT_TRUE(wait_until([&] { return s.state().buffers->used() == 0; }));
    RawWebSocket third(s.port(), s.ws_target());
    ASSERT_TRUE(third.connected());
    ASSERT_TRUE(third.send_frame(1, part));
    EXPECT_TRUE(third.read_type("error"));

    // Three pages are the cap here: a fourth is told so.
    ASSERT_TRUE(wait_until([&] { return s.pages() == 2; }));
    RawWebSocket fourth(s.port(), s.ws_target());
    ASSERT_TRUE(fourth.connected());
    RawWebSocket fifth(s.port(), s.ws_target());
    EXPECT_EQ(fifth.reply.status, 503);
    EXPECT_EQ(fifth.reply.body, "Too many pages are connected");
    fourth.close_now();
    third.close_now();
    first.close_now();
    EXPECT_TRUE(wait_until([&] { return s.pages() == 0 && s.state().buffers->used() == 0; }));
}

TEST(KalidrawServerLimits, AFileAnswerNobodyReadsIsDroppedAndItsBytesGiveBack) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / "big.wasm") << std::string(32u << 20, 'b');
    ServerConfig config;
    config.dist_path = dir.path();
    ServerLimits limits;
    limits.answer_time = std::chrono::milliseconds(1500);
    limits.buffered_bytes = 40u << 20;
    RunningServer s(config, limits);

    RawConnection reader_who_never_reads(s.port());
    ASSERT_TRUE(reader_who_never_reads.send("GET /assets/big.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(wait_until([&] { return s.state().buffers->used() == (32u << 20); }));
    // While those bytes are held a second copy does not fit.
    EXPECT_EQ(http_request(s.port(), "GET", "/assets/big.wasm").status, 503);
    // The stalled answer is given up; its bytes return to the budget.
    EXPECT_TRUE(wait_until([&] { return s.state().buffers->used() == 0; }, 5000ms));
    EXPECT_TRUE(reader_who_never_reads.wait_closed(3000ms));
}

}  // namespace
}  // namespace varek
