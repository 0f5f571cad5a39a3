/*
 * Runs real servers on the loopback address and talks to them over sockets. Covers HTTP routes and
 * their token checks, dist folder serving, the order of WebSocket handshake checks, the greeting
 * and the metrics stream, page commands, broadcasts to every page, the frame size limit and
 * shutdown. Each test starts its own RunningServer and reads pages() and the hide counter from
 * shared state to see what the server did.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "kalidraw/peer/server_fixture.h"
#include "kalidraw/protocol/server_message.h"
#include "support/temp_dir.h"

namespace varek {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

// Reads the greeting and returns the connection ready for streaming.
void expect_greeting(RawWebSocket& page) {
    // An ASSERT failure returns only from this helper, so the caller keeps running. On success the
    // first three messages are hello, capabilities and the default draw config, in that order.
    ASSERT_TRUE(page.connected()) << page.reply.status << " " << page.reply.body;
    EXPECT_EQ(page.read_text(), R"({"type":"hello","protocol_version":1,"app":"VAReK"})");
    EXPECT_EQ(page.read_text(), write_server_message(CapabilitiesMessage{}));
    EXPECT_EQ(page.read_text(), write_server_message(DrawConfigMessage{default_draw_config()}));
}

TEST(KalidrawServer, EachServerHasItsOwnPortAndToken) {
    RunningServer a, b;
    ASSERT_TRUE(a.handle && b.handle);
    // ^[0-9a-f]{32}$
    const auto token_form = [](const std::string& t) {
        // A token must be exactly 32 lowercase hex characters.
        return t.size() == 32 && t.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    for (const RunningServer* s : {&a, &b}) {
        EXPECT_TRUE(token_form(s->token())) << s->token();
        // Each server binds the loopback address on a nonzero port and starts with channel 0
        // selected and no pages.
        EXPECT_EQ(s->handle->address().ip, "127.0.0.1");
        EXPECT_NE(s->port(), 0);
        EXPECT_EQ(s->state().token, s->token());
        EXPECT_EQ(s->state().selected_channel.load(), 0u);
        EXPECT_EQ(s->pages(), 0u);
    }
    EXPECT_NE(a.port(), b.port());
    EXPECT_NE(a.token(), b.token());
}

TEST(KalidrawServer, AnswersTheHttpRoutesOverTheWire) {
    RunningServer s;
    // Set before the request, so the body's selected_channel shows that /config reads the live
    // state.
    s.state().selected_channel = 3;
    const HttpReply config = http_request(s.port(), "GET", "/config?token=" + s.token());
    EXPECT_EQ(config.status, 200);
    EXPECT_EQ(config.headers.at("content-type"), "application/json");
    const std::string address = "127.0.0.1:" + std::to_string(s.port());
    // Both URLs are built from the bound address, the WebSocket URL carries the token, and a
    // default config reports web_view.
    EXPECT_EQ(config.body, R"({"protocol_version":1,"http_url":"http://)" + address +
                               R"(","websocket_url":"ws://)" + address + "/ws?token=" + s.token() +
                               R"(","selected_channel":3,"mode":"web_view"})");

    // Token comparison is case-sensitive. An uppercased token is refused just like a missing one:
    // 401, empty body and no content type.
    std::string upper = s.token();
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    for (const std::string& target : {std::string("/config"), "/config?token=" + upper}) {
        const HttpReply refused = http_request(s.port(), "GET", target);
        EXPECT_EQ(refused.status, 401) << target;
        EXPECT_EQ(refused.body, "");
        EXPECT_FALSE(refused.has("content-type"));
    }

    // A POST with a valid token still gets 405, with Allow listing GET,HEAD.
    const HttpReply post = http_request(s.port(), "POST", "/config?token=" + s.token());
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.headers.at("allow"), "GET,HEAD");
    EXPECT_EQ(post.body, "");

    // A path containing ".." is rejected with 400, while an unknown file with an extension gets
    // 404 rather than the index.
    EXPECT_EQ(http_request(s.port(), "GET", "/assets/../index.html").status, 400);
    EXPECT_EQ(http_request(s.port(), "GET", "/vite.svg").status, 404);

    // With no dist folder the index comes from the embedded files and refers to the embedded
    // script.
    const HttpReply index = http_request(s.port(), "GET", "/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(index.body.find("/assets/kalidraw.js"), std::string::npos);
    // HEAD answers with the same status and content-length as GET but sends no body.
    const HttpReply head = http_request(s.port(), "HEAD", "/");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(head.headers.at("content-length"), std::to_string(index.body.size()));

    // The query string is ignored when looking up an asset.
    const HttpReply script = http_request(s.port(), "GET", "/assets/kalidraw.js?v=2");
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.headers.at("content-type"), "text/javascript; charset=utf-8");
    // A route without an extension is answered with the index page.
    EXPECT_EQ(http_request(s.port(), "GET", "/editor/settings").body, index.body);
}

TEST(KalidrawServer, ServesDistFilesAndRefusesADirectoryNamedIndexHtml) {
    TempDir dir;
    std::filesystem::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / "own.css") << "body{}";
    ServerConfig with_file;
    with_file.dist_path = dir.path();
    {
        // The inner block stops the first server before index.html is replaced by a directory and
        // a second server starts.
        std::ofstream(dir / "index.html") << "dist page";
        RunningServer s(with_file);
        EXPECT_EQ(http_request(s.port(), "GET", "/").body, "dist page");
        EXPECT_EQ(http_request(s.port(), "GET", "/some/route").body, "dist page");
        const HttpReply css = http_request(s.port(), "GET", "/assets/own.css");
        EXPECT_EQ(css.body, "body{}");
        EXPECT_EQ(css.headers.at("content-type"), "text/css; charset=utf-8");
        EXPECT_EQ(http_request(s.port(), "GET", "/assets/kalidraw.css").status, 200);  // embedded
        // A link out of the folder is not followed, even to a file the server could read.
        TempDir outside;
        std::ofstream(outside / "secret.js") << "secret";
        // The link's target is readable, so only the rule against resolving outside the folder
        // produces the 404.
        std::filesystem::create_symlink(outside / "secret.js", dir / "assets" / "link.js");
        EXPECT_EQ(http_request(s.port(), "GET", "/assets/link.js").status, 404);
    }
    // When index.html is a directory, both "/" and extensionless routes get 404; the server does
    // not fall back to the embedded index.
    std::filesystem::remove(dir / "index.html");
    std::filesystem::create_directories(dir / "index.html");
    RunningServer s(with_file);
    EXPECT_EQ(http_request(s.port(), "GET", "/").status, 404);
    EXPECT_EQ(http_request(s.port(), "GET", "/anything-without-extension").status, 404);
}

TEST(KalidrawServer, JudgesTheWebSocketHandshakeBeforeTheToken) {
    RunningServer s;
    // Without the upgrade headers the request fails the handshake with 400, even though the token
    // is correct.
    const HttpReply plain = http_request(s.port(), "GET", s.ws_target());
    EXPECT_EQ(plain.status, 400);
    EXPECT_EQ(plain.body, "Connection header did not include 'upgrade'");

    for (const std::string& target :
         {std::string("/ws"), std::string("/ws?token="), "/ws?token=" + s.token().substr(0, 31) + "A"}) {
        // Missing, empty or wrong tokens, the last being 31 right characters plus an uppercase
        // letter that no token contains, all get 401 with an empty body.
        RawWebSocket page(s.port(), target);
        EXPECT_EQ(page.reply.status, 401) << target;
        EXPECT_EQ(page.reply.body, "");
    }
    // A repeated token is refused with 400 even when both copies match.
    RawWebSocket twice(s.port(), s.ws_target() + "&token=" + s.token());
    EXPECT_EQ(twice.reply.status, 400);
    EXPECT_EQ(twice.reply.body, "Failed to deserialize query string: duplicate field `token`");
    // None of the refused attempts counts as a connected page.
    EXPECT_EQ(s.pages(), 0u);

    // Extra query parameters, including one without a value, do not stop the upgrade: 101 with an
    // accept header.
    RawWebSocket extra(s.port(), s.ws_target() + "&v=1&x");
    EXPECT_EQ(extra.reply.status, 101);
    EXPECT_TRUE(extra.reply.has("sec-websocket-accept"));
    EXPECT_EQ(extra.reply.headers.at("sec-websocket-accept"), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(KalidrawServer, GreetsThenStreamsMetricsEvery16Ms) {
    RunningServer s;
    // Tick k is due 16 ms x k after the first, which comes after the connect.
    const auto before_connect = Clock::now();
    // The clock is read before connecting, so 20 frames at 16 ms intervals take at least 19
    // intervals, that is 304 ms.
    RawWebSocket page(s.port(), s.ws_target());
    expect_greeting(page);
    EXPECT_TRUE(wait_until([&] { return s.pages() == 1; }));
    for (int tick = 0; tick < 20; ++tick) {
        ASSERT_TRUE(page.read_type("metrics_frame")) << tick;
    }
    EXPECT_GE(Clock::now() - before_connect, std::chrono::milliseconds(19 * 16));

    // update_block's leading arguments appear in the frame as playing, bpm, pattern and step, and
    // the single update gives sequence 1.
    s.metrics->record_trigger(2, 0.75f);
    s.metrics->update_block(true, 120.f, 1, 5, {}, {});
    bool seen = false;
    // Frames already queued before the update carry old values, so up to 50 are read until one
    // shows both the update and the trigger.
    for (int frame = 0; frame < 50 && !seen; ++frame) {
        const auto text = page.read_type("metrics_frame");
        ASSERT_TRUE(text);
        seen = text->find(R"("sequence":1,"playing":true,"bpm":120.0,"pattern":1,"step":5)") !=
                   std::string::npos &&
               text->find(R"("trigger_count":1,"last_velocity":0.75)") != std::string::npos;
    }
    EXPECT_TRUE(seen);
}

TEST(KalidrawServer, HandlesThePageCommands) {
    RunningServer s;
    // Set so that bridge_status reports browser.
    s.state().mode = BridgeMode::Browser;
    RawWebSocket page(s.port(), s.ws_target());
    expect_greeting(page);

    struct Case {
        std::string command;
        std::optional<std::string> reply_type;
        std::string reply;
    };
    // Non-JSON input, a fractional id and trailing garbage all get the same generic error, while
    // trailing whitespace and a newline are accepted. The largest uint64 id comes back exact.
    // navigate_back replies with a hide_requested status and calls the hide callback.
    const Case cases[] = {
        {"not json", "error", R"({"type":"error","message":"Invalid Kalidraw command"})"},
        {R"({"type":"ping","id":1.0})", "error", R"({"type":"error","message":"Invalid Kalidraw command"})"},
        {R"({"type":"close"} x)", "error", R"({"type":"error","message":"Invalid Kalidraw command"})"},
        {"{\"type\":\"ping\",\"id\":18446744073709551615} \n", "pong",
         R"({"type":"pong","id":18446744073709551615})"},
        {R"({"type":"navigate_back"})", "bridge_status",
         R"({"type":"bridge_status","connected":true,"mode":"browser","message":"hide_requested"})"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(page.send_text(c.command));
        EXPECT_EQ(page.read_type(*c.reply_type), c.reply) << c.command;
    }
    // Exactly one hide, from navigate_back; none of the error cases caused one.
    EXPECT_EQ(*s.hides, 1);

    // Channel 12 is clamped to the last channel, 7.
    ASSERT_TRUE(page.send_text(R"({"type":"select_channel","channel":12})"));
    EXPECT_TRUE(wait_until([&] { return s.state().selected_channel.load() == 7; }));
    // open also selects its channel, and /config below reflects the change.
    ASSERT_TRUE(page.send_text(R"({"type":"open","channel":0})"));
    EXPECT_TRUE(wait_until([&] { return s.state().selected_channel.load() == 0; }));
    EXPECT_NE(
        http_request(s.port(), "GET", "/config?token=" + s.token()).body.find(R"("selected_channel":0)"),
        std::string::npos);

    // Binary data, a protocol ping and a pong get no message of the
    // connection's own; the next reply is the answer to the next ping.
    ASSERT_TRUE(page.send_frame(2, "\x01\x02"));
    ASSERT_TRUE(page.send_frame(10, ""));
    // The array form is accepted as a ping with id 5, as the expected pong shows.
    ASSERT_TRUE(page.send_text(R"(["ping",5])"));
    // Metrics frames keep arriving between replies, so they are skipped, up to 100 messages, until
    // the pong.
    for (int i = 0; i < 100; ++i) {
        const auto text = page.read_text();
        ASSERT_TRUE(text);
        if (message_type(*text) == "metrics_frame") continue;
        EXPECT_EQ(*text, R"({"type":"pong","id":5})");
        break;
    }

    ASSERT_TRUE(page.send_frame(8, std::string("\x03\xe8", 2)));  // close, code 1000
    EXPECT_TRUE(page.wait_closed());
    EXPECT_TRUE(wait_until([&] { return s.pages() == 0; }));
    // Closing the page does not count as a hide.
    EXPECT_EQ(*s.hides, 1);
}

TEST(KalidrawServer, FocusAndDrawConfigReachEveryPage) {
    RunningServer s;
    RawWebSocket one(s.port(), s.ws_target());
    RawWebSocket two(s.port(), s.ws_target());
    expect_greeting(one);
    expect_greeting(two);
    ASSERT_TRUE(wait_until([&] { return s.pages() == 2; }));

    // A single request reaches every connected page.
    s.handle->request_focus();
    EXPECT_EQ(one.read_type("focus_window"), R"({"type":"focus_window"})");
    EXPECT_EQ(two.read_type("focus_window"), R"({"type":"focus_window"})");

    DrawConfig config = default_draw_config();
    config.auto_clear_every = 16;
    config.channels[2].enabled = true;
    // Two configs are sent back to back. A page may see one or both of them, so each page reads
    // draw_config messages until the latest one arrives.
    s.handle->set_draw_config(config);
    config.auto_clear_every = 32;
    s.handle->set_draw_config(config);
    const std::string latest = write_server_message(DrawConfigMessage{config});
    for (RawWebSocket* page : {&one, &two}) {
        std::optional<std::string> text;
        do {
            text = page->read_type("draw_config");
        } while (text && *text != latest);
        EXPECT_EQ(text, latest);
    }

    // Closing one page lowers the count by exactly one.
    one.close_now();
    EXPECT_TRUE(wait_until([&] { return s.pages() == 1; }));
}

TEST(KalidrawServer, RefusesFramesAboveTheLimit) {
    RunningServer s;
    RawWebSocket page(s.port(), s.ws_target());
    expect_greeting(page);
    // A text frame announcing 16 MiB + 1 bytes: refused before its payload comes.
    std::string header("\x81\xff", 2);
    // 16 MiB + 1 is 16777217 bytes, one past the limit.
    const std::uint64_t length = (16ull << 20) + 1;
    // The 64-bit length is written big-endian, from the byte at shift 56 down to shift 0, which
    // gives eight bytes.
    for (int shift = 56; shift >= 0; shift -= 8) header += static_cast<char>((length >> shift) & 0xff);
    // These four bytes are the masking key that client frames carry after the length; no payload
    // is ever sent.
    header += "abcd";
    ASSERT_TRUE(page.send_raw(header));
    EXPECT_TRUE(page.wait_closed());
    EXPECT_TRUE(wait_until([&] { return s.pages() == 0; }));
}

TEST(KalidrawServer, StoppingEndsEveryConnectionAndJoinsItsThread) {
    // Counted before the server starts, so any thread left behind after stopping shows up in the
    // final comparison.
    const std::size_t threads_before = thread_count();
    auto s = std::make_unique<RunningServer>();
    RawWebSocket one(s->port(), s->ws_target());
    RawWebSocket two(s->port(), s->ws_target());
    expect_greeting(one);
    expect_greeting(two);
    // A shared copy of the counter, still readable after the server is destroyed.
    const auto pages = s->state().connected_pages;
    ASSERT_TRUE(wait_until([&] { return pages->load() == 2; }));
    const std::uint16_t port = s->port();

    // Destroying the fixture stops the server, and the count is already zero when reset returns.
    s.reset();
    EXPECT_EQ(pages->load(), 0u);
    EXPECT_TRUE(one.wait_closed());
    EXPECT_TRUE(two.wait_closed());
    // Status 0 means the request got no answer at all.
    EXPECT_EQ(http_request(port, "GET", "/").status, 0);  // nothing listens any more
    EXPECT_EQ(thread_count(), threads_before);
}

}  // namespace
}  // namespace varek
