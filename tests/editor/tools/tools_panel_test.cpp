// The tools panel: its status line and bridge requests as plain decisions,
// then the panel drawn headless against a scripted bridge status (what it
// sends is recorded), the layer clipboard and Smart Random on the real
// parameters, and the whole editor with its real bridge thread.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "editor/panel_layout.h"
#include "editor/tools/tools_edits.h"
#include "editor/tools/tools_panel.h"
#include "editor/zoom.h"
#include "patch/capture_layer_patch.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;
namespace request = bridge_request;

BridgeStatus running(std::uint64_t channel) {
    BridgeStatus status;
    status.server = ServerInfo{"token", SocketAddress{}};
    status.channel = channel;
    return status;
}

TEST(ToolsEdits, TheStatusLineShowsTheErrorAloneOrTheModeWithTheChannelWhileAServerRuns) {
    BridgeStatus stopped;
    stopped.mode = BridgeMode::Browser;
    BridgeStatus failed = running(2);
    failed.error = "browser launch failed";
    struct Case {
        BridgeStatus status;
        ToolsStatusLine line;
    };
    const Case cases[] = {
        {stopped, {std::nullopt, std::nullopt, "Browser"}},
        {running(2), {std::nullopt, "Ch 3", "Embedded"}},
        {failed, {"browser launch failed", std::nullopt, ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(tools_status_line(c.status), c.line);
    EXPECT_EQ(bridge_mode_label(BridgeMode::DevServer), "Dev");
    EXPECT_EQ(bridge_mode_label(BridgeMode::Disabled), "Disabled");
}

TEST(ToolsEdits, TheBridgeIsToldTheEditorsChannelOnlyWhileAServerRunsOnAnother) {
    BridgeStatus stopped;
    stopped.channel = 2;
    EXPECT_FALSE(channel_sync_request(stopped, 4));
    EXPECT_FALSE(channel_sync_request(running(4), 4));
    const auto sync = channel_sync_request(running(2), 4);
    ASSERT_TRUE(sync);
    ASSERT_TRUE(std::holds_alternative<request::SetChannel>(*sync));
    EXPECT_EQ(std::get<request::SetChannel>(*sync).channel, 4u);
}

struct ToolsPanel {
    EditorHarness h;
    std::size_t channel = 0;
    bool layer_b = false;
    BridgeStatus status;
    std::vector<BridgeRequest> sent;
    std::function<void()> body = h.panel_body([this](EditorContext& ui) {
        tools_panel_body(ui, h.state(), h.setter(), channel, layer_b, status,
                         [this](BridgeRequest r) { sent.push_back(std::move(r)); });
    });

    ToolsPanel() { frame(); }
    void frame() { h.gui().frame(body); }
    void click(std::string_view label) { h.gui().click(label, body); }
    template <class T>
    std::size_t sent_of() const {
        std::size_t n = 0;
        for (const BridgeRequest& r : sent) n += std::holds_alternative<T>(r) ? 1 : 0;
        return n;
    }
    ChannelParams& params(std::size_t c) { return h.state().params->channels[c]; }
};

TEST(ToolsPanel, SetChannelGoesOutEveryFrameUntilTheBridgeReportsTheEditorsChannel) {
    ToolsPanel p;
    p.channel = 4;
    p.status.channel = 2;  // no server: nothing to keep in step
    for (int i = 0; i < 3; ++i) p.frame();
    EXPECT_TRUE(p.sent.empty());
    EXPECT_EQ(p.h.gui().widget("Embedded").text, "Embedded");

    p.status = running(2);
    for (int i = 0; i < 3; ++i) p.frame();
    EXPECT_EQ(p.sent_of<request::SetChannel>(), 3u);
    EXPECT_EQ(std::get<request::SetChannel>(p.sent.back()).channel, 4u);
    EXPECT_NE(p.h.gui().widgets().find("Ch 3"), nullptr);
    p.status.channel = 4;
    p.frame();
    p.frame();
    EXPECT_EQ(p.sent_of<request::SetChannel>(), 3u);
    EXPECT_NE(p.h.gui().widgets().find("Ch 5"), nullptr);

    p.status.error = "Kalidraw is disabled";
    p.frame();
    EXPECT_NE(p.h.gui().widgets().find("Kalidraw is disabled"), nullptr);
    EXPECT_EQ(p.h.gui().widgets().find("Ch 5"), nullptr);
    EXPECT_EQ(p.h.gui().widgets().find("Embedded"), nullptr);
}

TEST(ToolsPanel, ShowBecomesBackOnlyOnceTheBridgeReportsThePageVisible) {
    ToolsPanel p;
    p.channel = 6;
    p.click("Show");
    ASSERT_EQ(p.sent_of<request::ShowPanel>(), 1u);
    EXPECT_EQ(std::get<request::ShowPanel>(p.sent.back()).channel, 6u);
    p.frame();
    EXPECT_EQ(p.h.gui().widget("Show###kalidraw_show").text, "Show");
    p.status.visible = true;
    p.frame();
    EXPECT_EQ(p.h.gui().widget("Back###kalidraw_show").text, "Back");
    p.click("Back");
    EXPECT_EQ(p.sent_of<request::HidePanel>(), 1u);
    p.click("Open");
    ASSERT_EQ(p.sent_of<request::OpenPage>(), 1u);
    EXPECT_EQ(std::get<request::OpenPage>(p.sent.back()).channel, 6u);
}

TEST(ToolsPanel, CopyOnOneLayerThenPasteOnAnotherChannelsOtherLayerCopiesTheSettings) {
    ToolsPanel p;
    EXPECT_FALSE(p.h.gui().widget("Paste").enabled);
    // Channel 1's layer A gets a sound of its own first.
    p.click("Cymbal##smart_random");
    const ParsedPatch source = capture_layer_patch(p.params(0), 0);
    std::size_t differing = 0;
    for (const auto& [key, value] : capture_layer_patch(p.params(2), 1).params)
        differing += value != source.params.at(key) ? 1 : 0;
    ASSERT_GT(differing, 0u);
    p.click("Copy");
    p.frame();
    EXPECT_TRUE(p.h.gui().widget("Paste").enabled);

    p.channel = 2;
    p.layer_b = true;
    p.frame();
    const ParsedPatch untouched_a = capture_layer_patch(p.params(2), 0);
    p.click("Paste");
    const ParsedPatch pasted = capture_layer_patch(p.params(2), 1);
    for (const auto& [key, value] : pasted.params) EXPECT_EQ(value, source.params.at(key)) << key;
    for (const auto& [key, text] : pasted.enums) EXPECT_EQ(text, source.enums.at(key)) << key;
    // Layer A stays, but for the channel's own settings that came with the
    // copied layer A (its archetype and choke group).
    auto layer_only = [](ParsedPatch patch) {
        for (const char* key : {"ChokeGroup", "Archetype"}) {
            patch.params.erase(key);
            patch.enums.erase(key);
        }
        return patch;
    };
    const ParsedPatch after_a = layer_only(capture_layer_patch(p.params(2), 0));
    for (const auto& [key, value] : layer_only(untouched_a).params)
        EXPECT_EQ(after_a.params.at(key), value) << key;
    EXPECT_EQ(after_a.enums, layer_only(untouched_a).enums);
    // The clipboard keeps the patch for the next paste.
    EXPECT_TRUE(p.h.gui().widget("Paste").enabled);
}

TEST(ToolsPanel, SmartRandomDrawsAPatchOfTheArchetypeForTheSelectedLayer) {
    ToolsPanel p;
    p.channel = 5;
    p.layer_b = true;
    p.frame();
    EXPECT_NE(p.h.gui().widgets().find("Target: Layer B"), nullptr);
    const WidgetRecord& kick = p.h.gui().widget("Kick##smart_random");
    EXPECT_GE(kick.max.x - kick.min.x, 80.f);
    EXPECT_GE(kick.max.y - kick.min.y, 30.f);
    const ParsedPatch layer_a = capture_layer_patch(p.params(5), 0);
    const ParsedPatch layer_b = capture_layer_patch(p.params(5), 1);
    for (const auto& [label, archetype] :
         {std::pair{"Snare##smart_random", Archetype::Snare}, std::pair{"FX##smart_random", Archetype::FX}}) {
        p.click(label);
        EXPECT_EQ(p.params(5).archetype.index(), int(archetype)) << label;
    }
    EXPECT_NE(capture_layer_patch(p.params(5), 1), layer_b);
    EXPECT_EQ(capture_layer_patch(p.params(5), 0).params, layer_a.params);
    // The style picked stays with the panel; Random stays Random.
    EXPECT_EQ(p.h.memory().get(gui_id("smart_random_style"), RandomStyle::Chaos), RandomStyle::Random);
}

// At the design size the whole column fits the narrow panel: every heading
// inside its margins and the last Smart Random button above the bottom panel.
TEST(ToolsPanel, TheColumnFitsThePanelAtTheDesignSize) {
    EditorHarness h;
    h.frame(2);
    const PanelLayout layout = panel_layout(DESIGN_WIDTH, DESIGN_HEIGHT);
    const float left = layout.right.x + PANEL_MARGIN_X;
    const float right = layout.right.x + layout.right.width - PANEL_MARGIN_X;
    const float bottom = layout.right.y + layout.right.height - PANEL_MARGIN_Y;
    for (const char* label : {"Tools", "Kalidraw", "Clipboard", "Smart Random", "Target: Layer A",
                              "Kick##smart_random", "FX##smart_random"}) {
        const WidgetRecord& item = h.widget(label);
        EXPECT_GE(item.min.x, left) << label;
        EXPECT_LE(item.max.x, right) << label;
        EXPECT_LE(item.max.y, bottom) << label;
    }
    // The headings share one size: the longest is not set apart by a smaller one.
    const float heading = h.widget("Kalidraw").max.y - h.widget("Kalidraw").min.y;
    EXPECT_FLOAT_EQ(h.widget("Smart Random").max.y - h.widget("Smart Random").min.y, heading);
    const WidgetRecord& fx = h.widget("FX##smart_random");
    EXPECT_GE(fx.max.x - fx.min.x, 80.f);
    EXPECT_GE(fx.max.y - fx.min.y, 30.f);
}

// A host that keeps the window shorter than the design at the user's zoom:
// the column no longer fits, and the wheel brings the last buttons into reach.
TEST(ToolsPanel, InAShortWindowTheWheelScrollsTheColumnToTheLastSmartRandomButton) {
    EditorHarness h;
    h.frame();  // the zoom that fits the design: 1
    h.state().auto_scale_off->store(true);
    h.shell().window_height = 800.f;
    h.frame(2);
    const float panel_bottom = panel_layout(1520.f, 800.f).right.height;
    const float hidden_bottom = h.widget("FX##smart_random").max.y;
    h.gui().move_mouse(h.widget("Kick##smart_random").centre());
    for (int i = 0; i < 20 && h.widget("FX##smart_random").max.y >= panel_bottom; ++i) {
        h.gui().scroll(-5.f);
        h.frame();
    }
    const WidgetRecord& fx = h.widget("FX##smart_random");
    EXPECT_GT(hidden_bottom, panel_bottom);  // cut off before the wheel
    EXPECT_LT(fx.max.y, panel_bottom);
    h.click("FX##smart_random");
    EXPECT_EQ(h.state().params->channels[0].archetype.index(), int(Archetype::FX));
}

// The whole editor with its bridge thread: "Show" starts the drawing server
// on the loopback, the bridge reports the page visible, and the panel then
// offers "Back" and shows the bridge's channel.
TEST(ToolsPanel, TheRealBridgeAnswersShowWithAServerAndAVisiblePage) {
    EditorHarness h;
    h.frame();
    h.click("Show###kalidraw_show");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!h.state().kalidraw->latest_status().visible && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const BridgeStatus status = h.state().kalidraw->latest_status();
    ASSERT_TRUE(status.visible);
    h.frame();
    EXPECT_EQ(h.widget("Back###kalidraw_show").text, "Back");
    if (status.server) {
        EXPECT_NE(h.gui().widgets().find("Ch 1"), nullptr);
    }
}

}  // namespace
}  // namespace varek
