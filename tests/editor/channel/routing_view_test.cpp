// The Draw Routing panel: its edits as plain functions, and the panel drawn
// headless with a recording sender, which shows how many configurations go
// to the bridge and what they hold.

#include "editor/channel/routing_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/channel/routing_edits.h"
#include "editor/channel/routing_rows.h"
#include "support/abandon.h"
#include "support/editor/editor_harness.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::EditorHarness;

// Keeps the ids' order and any duplicates, so a list can start with repeated entries.
std::vector<std::string> affects(std::initializer_list<const char*> ids) {
    return std::vector<std::string>(ids.begin(), ids.end());
}

TEST(RoutingEdits, AffectTogglesRemoveEveryCopyOrAppend) {
    struct Case {
        std::vector<std::string> before;
        const char* clicked;
        std::vector<std::string> after;
    };
    // A clicked id present twice loses both copies; an absent id is appended at the end; an empty
    // list gets one entry.
    const Case cases[] = {
        {affects({"LIMIT", "SMOOTH", "LIMIT", "ROTATE"}), "LIMIT", affects({"SMOOTH", "ROTATE"})},
        {affects({"LIMIT", "SMOOTH"}), "SHATTER", affects({"LIMIT", "SMOOTH", "SHATTER"})},
        {affects({}), "SYMMETRY_H", affects({"SYMMETRY_H"})},
    };
    for (const Case& c : cases) {
        ChannelDrawConfig channel;
        channel.affects = c.before;
        // True in every case, as each click changes the list.
        EXPECT_TRUE(toggle_draw_affect(channel, c.clicked));
        EXPECT_EQ(channel.affects, c.after) << c.clicked;
    }
}

TEST(RoutingEdits, ChoicesTextsAndColours) {
    struct Clear {
        std::uint32_t value;
        std::string_view text;
    };
    // Only listed counts such as 8 and 256 show as numbers; 0 and the unlisted 12 and 1 show
    // "Off".
    for (const Clear c :
         {Clear{0, "Off"}, Clear{8, "8"}, Clear{256, "256"}, Clear{12, "Off"}, Clear{1, "Off"}}) {
        EXPECT_EQ(auto_clear_text(c.value), c.text) << c.value;
    }
    DrawConfig config = default_draw_config();
    config.auto_clear_every = 12;
    EXPECT_TRUE(choose_auto_clear(config, 0));  // "Off" from a value outside the list stores 0
    EXPECT_EQ(config.auto_clear_every, 0u);
    // The second identical choice changes nothing and returns false.
    EXPECT_FALSE(choose_auto_clear(config, 0));

    ChannelDrawConfig channel;
    // False because a default channel already holds "SHAPES".
    EXPECT_FALSE(choose_brush(channel, "SHAPES"));
    EXPECT_TRUE(choose_brush(channel, "SHAPES_X"));  // a different length
    EXPECT_EQ(channel.brush, "SHAPES_X");
    // HitStamp is already held, so only Weave counts as a change.
    EXPECT_FALSE(choose_draw_mode(channel, DrawMode::HitStamp));
    EXPECT_TRUE(choose_draw_mode(channel, DrawMode::Weave));

    EXPECT_EQ(routing_channel_colour(0), (Rgba{52, 228, 234}));
    EXPECT_EQ(routing_channel_colour(7), (Rgba{210, 228, 238}));
    // Index 9, past the first eight channels, still gets a colour.
    EXPECT_EQ(routing_channel_colour(9), (Rgba{255, 153, 0}));
    EXPECT_EQ(draw_mode_text(DrawMode::RandomWalk).short_text, "R.Walk");
    EXPECT_EQ(draw_mode_text(DrawMode::FrequencyRings).item_text, "Freq. Rings");
    EXPECT_EQ(draw_mode_text(DrawMode::Weave).description,
              "Figure-eight infinity loop — smooth continuous loom path");
    // A mode past the known ones falls back to the Stamp texts.
    EXPECT_EQ(draw_mode_text(static_cast<DrawMode>(40)).short_text, "Stamp");
}

TEST(RoutingEdits, TheMinimumSizeFollowsTheMaximumDownOnly) {
    struct Case {
        float min, max, expected_min;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The minimum drops to the maximum when above it and is never raised; a NaN minimum becomes
    // the maximum, and a NaN maximum leaves the minimum alone.
    for (const Case c :
         {Case{8.f, 40.f, 8.f}, Case{30.f, 12.5f, 12.5f}, Case{nan, 12.f, 12.f}, Case{9.f, nan, 9.f}}) {
        ChannelDrawConfig channel;
        channel.size_min = c.min;
        channel.size_max = c.max;
        pull_size_min(channel);
        EXPECT_EQ(channel.size_min, c.expected_min) << c.min << " " << c.max;
    }
}

// The editing area alone, in a panel of the whole display, sending into a list.
struct RoutingFixture {
    EditorHarness h;
    // The panel edits this guarded copy, which tests lock to seed values or read the working
    // state.
    Guarded<DrawConfig> config{default_draw_config()};
    std::vector<BridgeRequest> sent;
    // Every request the panel sends lands in `sent`, in order, so tests see exactly what the
    // bridge would receive.
    BridgeSend send = [this](BridgeRequest r) { sent.push_back(std::move(r)); };

    RoutingFixture() { h.memory().clear(); }
    // Header and editing area share one sender, so the Back button's requests and the configs
    // arrive in the same list.
    std::function<void(EditorContext&)> body() {
        return [this](EditorContext& ui) {
            draw_routing_header(ui, send);
            routing_editing_area(config, send);
        };
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) h.panel_frame(body());
    }
    void click(std::string_view label) { h.gui().click(label, h.panel_body(body())); }
    const WidgetRecord& widget(std::string_view label) { return h.gui().widget(label); }
    bool shown(std::string_view label) { return h.gui().widgets().find(label) != nullptr; }
    // Keeps only whole configs sent, dropping other requests such as HidePanel.
    std::vector<DrawConfig> configs() const {
        std::vector<DrawConfig> out;
        for (const BridgeRequest& r : sent) {
            if (const auto* set = std::get_if<bridge_request::SetDrawConfig>(&r)) out.push_back(set->config);
        }
        return out;
    }
    // Copies the current working config under the lock.
    DrawConfig working() { return *config.lock(); }
};

TEST(RoutingPanel, NothingChangedSendsNothingAndEachChangedFrameSendsOneWholeCopy) {
    RoutingFixture f;
    // Three idle frames send nothing.
    f.frame(3);
    EXPECT_TRUE(f.sent.empty());

    f.click("##enabled_2");
    // One click gives exactly one whole config, equal to the working copy.
    ASSERT_EQ(f.configs().size(), 1u);
    EXPECT_TRUE(f.configs()[0].channels[2].enabled);
    EXPECT_EQ(f.configs()[0], f.working());

    // A drag of the maximum size below the minimum: one copy per frame that
    // moved it, each with the minimum pulled down in the same frame.
    f.sent.clear();
    const ImVec2 from = f.widget("##size_max_4").centre();
    // Drags channel 4's maximum 120 pixels to the left over six steps, well below its minimum.
    f.h.gui().drag(from, ImVec2(from.x - 120.f, from.y), 6, f.h.panel_body(f.body()));
    const auto sent = f.configs();
    ASSERT_FALSE(sent.empty());
    EXPECT_LE(sent.size(), 8u);
    for (std::size_t i = 1; i < sent.size(); ++i)
        EXPECT_NE(sent[i], sent[i - 1]) << "a copy without a change";
    const ChannelDrawConfig last = sent.back().channels[4];
    EXPECT_EQ(last.size_max, 1.f);  // 40 less 0.5 per point, held at the range's end
    // The minimum is pulled down to the maximum in the same frame.
    EXPECT_EQ(last.size_min, last.size_max);
    EXPECT_EQ(sent.back(), f.working());
    f.sent.clear();
    // Idle frames after the drag send nothing.
    f.frame(2);
    EXPECT_TRUE(f.sent.empty());
}

TEST(RoutingPanel, AffectsAutoClearAndBrushesSendOnlyRealChanges) {
    RoutingFixture f;
    // Duplicate LIMIT entries and the unlisted count 12 check how the panel shows and edits held
    // values it did not produce.
    f.config.lock()->channels[1].affects = affects({"LIMIT", "SMOOTH", "LIMIT"});
    f.config.lock()->auto_clear_every = 12;
    f.frame();
    EXPECT_EQ(f.widget(AUTO_CLEAR_COMBO_ID).text, "Off");

    // Clicking Limit removes both copies in one config.
    f.click("Limit##affect_1");
    ASSERT_EQ(f.configs().size(), 1u);
    EXPECT_EQ(f.configs()[0].channels[1].affects, affects({"SMOOTH"}));
    f.click("Shatter##affect_1");
    EXPECT_EQ(f.working().channels[1].affects, affects({"SMOOTH", "SHATTER"}));
    EXPECT_EQ(f.configs().size(), 2u);

    // "Off" while a value outside the list is held stores 0 and sends.
    f.sent.clear();
    // Opens the combo; the following frame draws its list before the item is clicked.
    f.click(AUTO_CLEAR_COMBO_ID);
    f.frame();
    f.click("Off");
    ASSERT_EQ(f.configs().size(), 1u);
    EXPECT_EQ(f.configs()[0].auto_clear_every, 0u);

    // The brush already chosen: nothing; another: one copy with it.
    f.sent.clear();
    f.click("##varek_brush_0");
    f.frame();
    // Picking the brush already held sends nothing.
    f.click("SHAPES");
    EXPECT_TRUE(f.sent.empty());
    f.click("##varek_brush_0");
    f.frame();
    f.click("SPLATTER");
    ASSERT_EQ(f.configs().size(), 1u);
    EXPECT_EQ(f.configs()[0].channels[0].brush, "SPLATTER");
    // Every brush's name shows whole in the closed box, the longest too.
    const WidgetRecord& brush = f.widget("##varek_brush_0");
    // The closed box is at least wide enough to show CELLULAR_AUTOMATA in full.
    EXPECT_GE(brush.max.x - brush.min.x, f.h.gui().combo_width_showing("CELLULAR_AUTOMATA"));

    f.sent.clear();
    f.click("##varek_mode_3");
    f.frame();
    f.click("Lissajous");
    ASSERT_EQ(f.configs().size(), 1u);
    EXPECT_EQ(f.configs()[0].channels[3].draw_mode, DrawMode::Lissajous);
    f.frame();
    // The closed mode box shows the short text.
    EXPECT_EQ(f.widget("##varek_mode_3").text, "Lissa");
}

TEST(RoutingPanel, MoreThanEightChannelsKeepCountingWithTheirOwnIds) {
    RoutingFixture f;
    // Ten channels: rows are labelled from 1, so the last is "10", while ids use index 9.
    f.config.lock()->channels.resize(10);
    f.frame();
    EXPECT_TRUE(f.shown("10"));
    EXPECT_TRUE(f.shown("##varek_brush_9"));
    EXPECT_TRUE(f.shown("##varek_mode_9"));
    f.click("##enabled_9");
    ASSERT_EQ(f.configs().size(), 1u);
    EXPECT_TRUE(f.configs()[0].channels[9].enabled);
    // Only the clicked channel changes in the sent copy.
    EXPECT_FALSE(f.configs()[0].channels[1].enabled);
}

TEST(RoutingPanel, AConfigurationHeldElsewhereLeavesOnlyTheTitleForThatFrame) {
    RoutingFixture f;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // A second thread holds the config lock until released, so the frame runs with the lock taken.
    std::thread holder([&] {
        auto lock = f.config.lock();
        held = true;
        while (!release) std::this_thread::yield();
    });
    ASSERT_TRUE(test::wait_until([&] { return held.load(); }));
    // The frame returns without waiting: only the title row with Back is drawn, no channel rows.
    f.frame();
    EXPECT_TRUE(f.shown("Back##routing_view"));
    EXPECT_FALSE(f.shown("##enabled_0"));
    release = true;
    holder.join();
    f.frame();
    EXPECT_TRUE(f.shown("##enabled_0"));

    // A holder that failed: the rows stay away.
    test::abandon(f.config);
    f.frame();
    EXPECT_FALSE(f.shown("##enabled_0"));
    EXPECT_TRUE(f.sent.empty());
}

TEST(RoutingPanel, BackAsksTheBridgeToHideThePanel) {
    RoutingFixture f;
    f.frame();
    // Back sends exactly one request, a HidePanel, and no config.
    f.click("Back##routing_view");
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<bridge_request::HidePanel>(f.sent[0]));
}

}  // namespace
}  // namespace varek
