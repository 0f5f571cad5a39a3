// The drawing page end to end: a fake xdg-open first on PATH starts Debian's
// headless Chromium on the launch URL; the page must connect, report its
// channel, and log the hits of an enabled channel.

#include <gtest/gtest.h>

#include "kalidraw/bridge/launch.h"
#include "kalidraw/peer/fake_browser.h"
#include "kalidraw/peer/headless_chromium.h"
#include "kalidraw/peer/server_fixture.h"
#include "support/temp_dir.h"

namespace varek::chromium_e2e_test {
namespace {

using namespace test;
namespace fs = std::filesystem;

TEST(KalidrawChromium, PageConnectsReportsItsChannelAndDrawsHits) {
    if (!fs::exists(CHROMIUM)) {
        GTEST_SKIP() << "Chromium is not installed at " << CHROMIUM
                     << " (Debian package chromium); the end-to-end page test needs it";
    }
    TempDir dir;
    FakeXdgOpen fake(dir.path(), fake_xdg_open_script(dir.path()));
    RunningServer s;
    DrawConfig config = default_draw_config();
    config.channels[2].enabled = true;
    s.handle->set_draw_config(config);

    const ServerInfo info{s.token(), s.handle->address()};
    ASSERT_EQ(open_in_browser(default_launch_url(info, 5)), std::nullopt);
    ASSERT_TRUE(wait_until([&] { return fs::exists(dir / "chromium.pid"); }, 5000ms));
    BrowserGroup browser(dir / "chromium.pid");
    const auto log = [&] { return read_all(dir / "chromium.log"); };

    ASSERT_TRUE(wait_until([&] { return s.pages() == 1; }, 60000ms)) << log();
    // The page announced the channel of its launch URL; /config reports it.
    EXPECT_TRUE(wait_until(
        [&] {
            return http_request(s.port(), "GET", "/config?token=" + s.token())
                       .body.find(R"("selected_channel":5)") != std::string::npos;
        },
        10000ms));

    // Hits on channel 2 (enabled) and 3 (not enabled) until the page logs one.
    bool drawn = false;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!drawn && std::chrono::steady_clock::now() < deadline) {
        s.metrics->record_trigger(2, 0.9f);
        s.metrics->record_trigger(3, 0.9f);
        s.metrics->update_block(true, 120.f, 0, 1, {}, {});
        std::this_thread::sleep_for(100ms);
        drawn = log().find("kalidraw: hit channel 2") != std::string::npos;
    }
    EXPECT_TRUE(drawn) << log();
    EXPECT_EQ(log().find("kalidraw: hit channel 3"), std::string::npos);
    EXPECT_NE(log().find("kalidraw: hello from VAReK"), std::string::npos);
}

}  // namespace
}  // namespace varek::chromium_e2e_test
