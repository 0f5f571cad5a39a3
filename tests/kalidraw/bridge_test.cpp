/*
 * Exercises the Kalidraw bridge, which handles requests sent through its handle on its own thread,
 * in order, and publishes a BridgeStatus that latest_status reads. ShowPanel and OpenPage start a
 * local HTTP and WebSocket server guarded by a token, and later requests such as SetChannel and
 * SetDrawConfig reach pages connected to it. The tests drive it with a raw WebSocket peer, plain
 * HTTP requests and a fake launcher. They poll with wait_until because statuses appear
 * asynchronously. Releasing the handle stops the server and its threads.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kalidraw/bridge/kalidraw_bridge.h"
#include "kalidraw/bridge/launch.h"
#include "kalidraw/peer/fake_browser.h"
#include "kalidraw/peer/raw_peer.h"
#include "kalidraw/protocol/server_message.h"
#include "support/temp_dir.h"

namespace varek::bridge_test {
namespace {

using namespace test;
using namespace bridge_request;

// Owns one bridge created from the given configuration; the default configuration leaves the
// bridge enabled, as the ShowPanel tests rely on.
struct Bridge {
    std::shared_ptr<KalidrawMetrics> metrics = std::make_shared<KalidrawMetrics>();
    std::unique_ptr<KalidrawBridgeHandle> handle;

    explicit Bridge(ServerConfig config = {}) { handle = spawn_kalidraw_bridge(std::move(config), metrics); }

    // Sends a request and waits for the status that follows it: a HidePanel
    // round trip marks the point (requests are handled in order).
    BridgeStatus apply(BridgeRequest request) {
        handle->send(std::move(request));
        return settle();
    }
    BridgeStatus settle() {
        // Every handled request is published once; wait until the queue is empty
        // by sending a harmless marker and waiting for its effect.
        handle->send(SetChannel{marker_});
        // The marker alternates between 6 and 5 so each wait needs a fresh status; waiting on the
        // channel already set would pass at once. Both values are below 7, the channel that
        // ShowPanel{12} is cut to, so the published channel can match.
        const std::uint64_t expected = marker_;
        EXPECT_TRUE(wait_until([&] { return handle->latest_status().channel == expected; }));
        marker_ = marker_ == 6 ? 5 : 6;
        return handle->latest_status();
    }
    std::uint64_t marker_ = 6;
};

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(KalidrawBridge, StartsWithTheInitialStatus) {
    Bridge bridge;
    const BridgeStatus status = bridge.handle->latest_status();
    EXPECT_EQ(status, BridgeStatus{});
    ServerConfig dev;
    dev.dev_url = "http://localhost:5173";
    EXPECT_EQ(Bridge(dev).handle->latest_status().mode, BridgeMode::DevServer);
}

TEST(KalidrawBridge, EachPublishedStatusFollowsARequestAndTheStartPublishesNone) {
    Bridge bridge;
    // The start publishes nothing, so after settle the only status is the marker's. apply adds two
    // more: one for its request and one for the marker.
    EXPECT_EQ(bridge.handle->statuses_published(), 0u);
    bridge.settle();
    // The thread has run its start long before it handled the marker.
    EXPECT_EQ(bridge.handle->statuses_published(), 1u);
    bridge.apply(SetChannel{2});
    EXPECT_EQ(bridge.handle->statuses_published(), 3u);
}

TEST(KalidrawBridge, ShowPanelStartsAServerForTheLimitedChannel) {
    Bridge bridge;
    bridge.handle->send(ShowPanel{12});
    ASSERT_TRUE(wait_until([&] { return bridge.handle->latest_status().server.has_value(); }));
    const BridgeStatus status = bridge.handle->latest_status();
    // The requested channel 12 is cut to 7, and both the launch URL and the served config carry
    // the cut value.
    EXPECT_EQ(status.channel, 7u);
    EXPECT_TRUE(status.visible);
    EXPECT_FALSE(status.error);
    EXPECT_EQ(status.mode, BridgeMode::WebView);
    const ServerInfo& server = *status.server;
    EXPECT_EQ(status.launch_url,
              "http://127.0.0.1:" + std::to_string(server.address.port) +
                  "?varek_host=127.0.0.1&varek_port=" + std::to_string(server.address.port) +
                  "&varek_token=" + server.token + "&varek_channel=7");
    // The config endpoint takes the server's token as a query parameter.
    const HttpReply config = http_request(server.address.port, "GET", "/config?token=" + server.token);
    EXPECT_NE(config.body.find(R"("selected_channel":7)"), std::string::npos) << config.body;
}

TEST(KalidrawBridge, SetChannelAndDrawConfigBeforeAnyServerStartNothing) {
    Bridge bridge;
    // Sent while no server runs, this configuration is dropped, as the first draw_config the page
    // later receives shows.
    DrawConfig lost = default_draw_config();
    lost.auto_clear_every = 128;
    bridge.handle->send(SetDrawConfig{lost});
    BridgeStatus status = bridge.apply(SetChannel{3});
    EXPECT_FALSE(status.server);
    EXPECT_FALSE(status.launch_url);
    EXPECT_FALSE(status.visible);

    // A server started later begins with the default configuration.
    status = bridge.apply(ShowPanel{2});
    ASSERT_TRUE(status.server);
    RawWebSocket page(status.server->address.port, "/ws?token=" + status.server->token);
    ASSERT_TRUE(page.connected());
    EXPECT_EQ(page.read_type("draw_config"), write_server_message(DrawConfigMessage{default_draw_config()}));

    // Once it runs, an edit reaches the page; SetChannel rebuilds the URL.
    bridge.handle->send(SetDrawConfig{lost});
    EXPECT_EQ(page.read_type("draw_config"), write_server_message(DrawConfigMessage{lost}));
    bridge.handle->send(SetChannel{4});
    ASSERT_TRUE(wait_until([&] { return bridge.handle->latest_status().channel == 4; }));
    status = bridge.handle->latest_status();
    EXPECT_TRUE(status.launch_url->ends_with("&varek_channel=4"));
    EXPECT_EQ(http_request(status.server->address.port, "GET", "/config?token=" + status.server->token)
                      .body.find(R"("selected_channel":4)") != std::string::npos,
              true);
}

TEST(KalidrawBridge, HidingComesFromTheEditorOrFromAPage) {
    Bridge bridge;
    BridgeStatus status = bridge.apply(HidePanel{});
    EXPECT_FALSE(status.visible);
    status = bridge.apply(ShowPanel{1});
    ASSERT_TRUE(status.visible);
    ASSERT_TRUE(status.server);

    RawWebSocket page(status.server->address.port, "/ws?token=" + status.server->token);
    ASSERT_TRUE(page.connected());
    // A navigate_back message from the page is answered with a bridge_status carrying
    // hide_requested. The bridge then marks the panel hidden but keeps its server running.
    ASSERT_TRUE(page.send_text(R"({"type":"navigate_back"})"));
    EXPECT_EQ(page.read_type("bridge_status"),
              R"({"type":"bridge_status","connected":true,"mode":"web_view","message":"hide_requested"})");
    EXPECT_TRUE(wait_until([&] { return !bridge.handle->latest_status().visible; }));
    EXPECT_TRUE(bridge.handle->latest_status().server);
}

TEST(KalidrawBridge, DisabledConfigurationNeverStartsAServer) {
    ServerConfig off;
    off.enabled = false;
    Bridge bridge(off);
    // With the bridge disabled, ShowPanel yields an error text instead of a server, and the panel
    // stays hidden.
    const BridgeStatus status = bridge.apply(ShowPanel{0});
    EXPECT_EQ(status.mode, BridgeMode::Disabled);
    EXPECT_FALSE(status.server);
    EXPECT_FALSE(status.visible);
    EXPECT_EQ(status.error, "Kalidraw bridge is disabled");
}

TEST(KalidrawBridge, LaunchUrlsJoinTheirParameters) {
    const ServerInfo server{"00112233445566778899aabbccddeeff", {"127.0.0.1", 5123}};
    const std::string params =
        "varek_host=127.0.0.1&varek_port=5123&varek_token=00112233445566778899aabbccddeeff&varek_channel=3";
    struct Case {
        std::optional<std::string> dev_url;
        std::string url;
    };
    // With no dev URL the server address is the base. A dev URL without a query gets ?, and one
    // that already has ? gets & before the parameters, even when ? is its last character. The dev
    // URL is used as given, leading space included.
    const Case cases[] = {
        {std::nullopt, "http://127.0.0.1:5123?" + params},
        {"http://localhost:5173", "http://localhost:5173?" + params},
        {"http://localhost:5173/?mode=x", "http://localhost:5173/?mode=x&" + params},
        {" http://dev?", " http://dev?&" + params},
    };
    for (const Case& c : cases) {
        ServerConfig config;
        config.dev_url = c.dev_url;
        EXPECT_EQ(build_launch_url(config, server, 3), c.url);
    }
    const ServerInfo v6{"t", {"::1", 80}};
    // An IPv6 host is bracketed in the URL authority but written bare in varek_host.
    EXPECT_EQ(default_launch_url(v6, 0),
              "http://[::1]:80?varek_host=::1&varek_port=80&varek_token=t&varek_channel=0");
}

TEST(KalidrawBridge, OpensThePageWithAnArgumentVectorOrFocusesAConnectedOne) {
    TempDir dir;
    const auto calls = dir / "calls";
    // Each launch appends its arguments, one per line, then a marker line.
    FakeXdgOpen fake(dir.path(), "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + calls.string() +
                                     "'; done; echo --- >> '" + calls.string() + "'");
    // OpenPage starts a server and launches the page, yet leaves the panel hidden.
    Bridge bridge;
    bridge.handle->send(OpenPage{9});
    // The page may be opened before the bridge publishes the status that names its URL.
    ASSERT_TRUE(wait_until(
        [&] {
            return read_all(calls).find("---") != std::string::npos &&
                   bridge.handle->latest_status().launch_url.has_value();
        },
        5000ms));
    const BridgeStatus status = bridge.handle->latest_status();
    ASSERT_TRUE(status.launch_url);
    EXPECT_FALSE(status.visible);
    EXPECT_EQ(read_all(calls), *status.launch_url + "\n---\n");  // the URL is one untouched argument

    RawWebSocket page(status.server->address.port, "/ws?token=" + status.server->token);
    ASSERT_TRUE(page.connected());
    ASSERT_TRUE(wait_until([&] {
        return http_request(status.server->address.port, "GET", "/config?token=" + status.server->token)
                   .status == 200;
    }));
    // Consumes the draw_config a page receives on connecting, so the next read sees what the
    // second OpenPage sends.
    page.read_type("draw_config");
    // With a page connected, OpenPage asks that page to focus its window instead of launching
    // another browser.
    bridge.handle->send(OpenPage{1});
    EXPECT_EQ(page.read_type("focus_window"), R"({"type":"focus_window"})");
    // settle ensures the second request was fully handled before the launch log is read again.
    bridge.settle();
    EXPECT_EQ(read_all(calls), *status.launch_url + "\n---\n");  // no second browser
}

TEST(KalidrawBridge, OpenFailuresBecomeTexts) {
    // Empty and whitespace-only URLs are refused before anything is launched.
    EXPECT_EQ(open_in_browser(""), "Kalidraw launch URL is empty");
    EXPECT_EQ(open_in_browser(" \t\n"), "Kalidraw launch URL is empty");
    TempDir empty;
    const std::string old_path = ::getenv("PATH");
    ::setenv("PATH", empty.path().c_str(), 1);
    const auto failure = open_in_browser("http://127.0.0.1:1/");
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(failure, "failed to open Kalidraw URL: No such file or directory");
}

TEST(KalidrawBridge, ReleasingTheHandleStopsTheServerAndJoinsBothThreads) {
    // Counts the process's threads before the bridge exists, so the count after reset shows every
    // thread it started was joined.
    const std::size_t threads_before = thread_count();
    auto bridge = std::make_unique<Bridge>();
    const BridgeStatus status = bridge->apply(ShowPanel{0});
    ASSERT_TRUE(status.server);
    RawWebSocket page(status.server->address.port, "/ws?token=" + status.server->token);
    ASSERT_TRUE(page.connected());
    EXPECT_GT(thread_count(), threads_before);

    bridge.reset();
    EXPECT_EQ(thread_count(), threads_before);
    EXPECT_TRUE(page.wait_closed());
    // Once the server is stopped, its port gives no HTTP reply.
    EXPECT_EQ(http_request(status.server->address.port, "GET", "/").status, 0);
}

}  // namespace
}  // namespace varek::bridge_test
