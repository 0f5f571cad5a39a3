// The drawing page end to end from an instrument's editor: the editor asks
// the bridge to open the page (a fake xdg-open starts Debian's headless
// Chromium), the page receives the metrics of the playing engine, and a
// channel enabled in the Draw Routing panel starts drawing on the page.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>

#include "kalidraw/peer/fake_browser.h"
#include "kalidraw/peer/headless_chromium.h"
#include "support/editor/editor_harness.h"
#include "support/editor/play_notes.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek::routing_page_test {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(RoutingPage, AChannelEnabledInThePanelDrawsItsHitsOnThePage) {
    if (!fs::exists(CHROMIUM)) {
        GTEST_SKIP() << "Chromium is not installed at " << CHROMIUM
                     << " (Debian package chromium); the end-to-end page test needs it";
    }
    TempDir dir;
    FakeXdgOpen fake(dir.path(), fake_xdg_open_script(dir.path()));
    EditorHarness h;
    KalidrawBridgeHandle& bridge = *h.state().kalidraw;
    // What the tools panel's buttons send.
    bridge.send(bridge_request::ShowPanel{2});
    bridge.send(bridge_request::OpenPage{2});
    ASSERT_TRUE(wait_until([&] { return fs::exists(dir / "chromium.pid"); }, 10000ms));
    BrowserGroup browser(dir / "chromium.pid");
    const auto log = [&] { return read_all(dir / "chromium.log"); };
    ASSERT_TRUE(bridge.latest_status().visible);
    ASSERT_TRUE(wait_until([&] { return log().find("kalidraw: draw config received") != std::string::npos; },
                           60000ms))
        << log();

    // Channel 2 enabled in the panel, then hits on channels 2 and 3 while the
    // engine plays: only channel 2 draws.
    const std::array<NoteEvent, 2> hits{note_on_event(0, 0, 38, 1.f), note_on_event(0, 0, 39, 1.f)};
    h.frame();
    h.click("##enabled_2");
    EXPECT_TRUE(h.state().draw_config.lock()->channels[2].enabled);

    bool drawn = false;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!drawn && std::chrono::steady_clock::now() < deadline) {
        play_block(h.plugin(), hits);
        for (int i = 0; i < 4; ++i) play_block(h.plugin(), {});
        h.frame();
        drawn = log().find("kalidraw: hit channel 2") != std::string::npos;
    }
    EXPECT_TRUE(drawn) << log();
    EXPECT_EQ(log().find("kalidraw: hit channel 3"), std::string::npos);
    // The page had the first configuration on connecting and the panel's one after.
    EXPECT_GE(count_of(log(), "kalidraw: draw config received"), 2u);
}

}  // namespace
}  // namespace varek::routing_page_test
