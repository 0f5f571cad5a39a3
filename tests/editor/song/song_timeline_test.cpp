// The song timeline: its blocks and their places on the song's tick axis,
// the edits of its buttons and block menu on the shared song, and the view
// drawn headless with clicks aimed at its widgets.

#include <gtest/gtest.h>

#include "editor/automation_place.h"
#include "editor/song/song_timeline_edits.h"
#include "editor/song/song_timeline_view.h"
#include "engine/sequencer/song_slot_length.h"
#include "support/abandon.h"
#include "support/editor/editor_harness.h"
#include "support/engine_harness.h"

namespace varek {
namespace {

using test::EditorHarness;

// Patterns 0..3 whose first channels last 16, 32, 16 and 64 steps.
PatternSet four_lengths() {
    PatternSet set;
    const std::uint64_t lengths[] = {16, 32, 16, 64};
    for (std::size_t p = 0; p < 4; ++p) set.patterns[p].channels[0].length = lengths[p];
    return set;
}

std::vector<std::uint64_t> starts(const std::vector<SongBlock>& blocks) {
    std::vector<std::uint64_t> s;
    for (const SongBlock& b : blocks) s.push_back(b.start);
    return s;
}

TEST(SongTimeline, LettersAndTheChainButtonsText) {
    struct Case {
        PatternChain chain;
        const char* text;
    };
    const Case cases[] = {
        {{}, "Chain+"},
        {{0, 1, 0, 2}, "Chain+ (ABAC)"},
        {{11}, "Chain+ (L)"},
        {{13}, "Chain+ (N)"},  // only a loaded song names such a pattern
    };
    for (const Case& c : cases) EXPECT_EQ(chain_button_text(c.chain), c.text);
    // Numbers past the letters run on through the character codes, wrapping
    // at 256; what would be a control character shows as "?".
    EXPECT_EQ(song_pattern_letter(190), "\xC3\xBF");  // U+00FF
    EXPECT_EQ(song_pattern_letter(191), "?");
    EXPECT_EQ(song_pattern_letter(62), "?");  // the delete character
    EXPECT_EQ(song_pattern_letter(256), "A");
}

TEST(SongTimeline, BlocksStartWhereTheSlotsBeforeThemEndAndRemovingOneReKeysTheAutomation) {
    EditorHarness h({.open = false});
    EditorState& state = h.state();
    *state.patterns->lock() = four_lengths();
    {
        auto song = state.song->lock();
        song->patterns = {0, 1, 2, 3};
        song->has_automation_blocks = {false, false, false, false};
        for (const std::uint64_t key : {0, 15, 16, 47, 48, 64, 127, 500})
            song->set_channel_automation(key, 2, std::nullopt, std::nullopt, std::uint8_t(LaneParam::Pan),
                                         float(key));
    }
    const std::vector<SongBlock> blocks = read_song_blocks(state);
    EXPECT_EQ(starts(blocks), (std::vector<std::uint64_t>{0, 16, 48, 64}));
    EXPECT_EQ(blocks[1], (SongBlock{1, 16, 32, true}));

    state.edited_song_block->store(3);
    state.song_dirty->store(false);
    timeline_remove_block(state, 1, blocks[1]);
    EXPECT_TRUE(state.song_dirty->load());
    // A block before the selected one goes: the index stays, the outline
    // moves to the block now there.
    EXPECT_EQ(state.edited_song_block->load(), 3u);
    const auto song = state.song->lock();
    EXPECT_EQ(song->patterns, (std::vector<std::uint64_t>{0, 2, 3}));
    EXPECT_EQ(song->has_automation_blocks.size(), 3u);
    std::vector<std::uint64_t> keys;
    for (const auto& [key, block] : song->automation) {
        keys.push_back(key);
        // Each block keeps its own value: it moved, it was not rewritten.
        const float value = block.channels[2]->params.at(LaneParam::Pan);
        EXPECT_EQ(key, value < 48.f ? std::uint64_t(value) : std::uint64_t(value) - 32);
    }
    EXPECT_EQ(keys, (std::vector<std::uint64_t>{0, 15, 16, 32, 95, 468}));
}

TEST(SongTimeline, RemovingTheSelectedBlockClearsTheSelection) {
    EditorHarness h({.open = false});
    EditorState& state = h.state();
    state.song->lock()->patterns = {0, 1, 2};
    timeline_select_block(state, 1, 1);
    EXPECT_EQ(state.edited_song_block->load(), 1u);
    EXPECT_EQ(state.current_pattern->load(), 1u);
    timeline_remove_block(state, 1, read_song_blocks(state)[1]);
    EXPECT_EQ(state.edited_song_block->load(), NO_SONG_BLOCK);
    EXPECT_EQ(state.song->lock()->patterns, (std::vector<std::uint64_t>{0, 2}));
}

TEST(SongTimeline, ChainPlusAppendsTheChainAndClearAllKeepsTheChannelFlags) {
    EditorHarness h({.open = false});
    EditorState& state = h.state();
    // An empty chain adds nothing and leaves the song as published.
    state.song_dirty->store(false);
    timeline_add_chain(state);
    EXPECT_TRUE(state.song->lock()->patterns.empty());
    EXPECT_FALSE(state.song_dirty->load());

    *state.pattern_chain->lock() = {0, 1, 0, 2};
    state.song->lock()->set_channel_automation(3, 5, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
    timeline_add_pattern(state, 4);
    timeline_add_chain(state);
    EXPECT_TRUE(state.song_dirty->load());
    {
        const auto song = state.song->lock();
        EXPECT_EQ(song->patterns, (std::vector<std::uint64_t>{4, 0, 1, 0, 2}));
        EXPECT_EQ(song->has_automation_blocks, std::vector<bool>(5, false));
    }
    state.edited_song_block->store(2);
    state.current_pattern->store(7);
    timeline_clear_all(state);
    timeline_add_pattern(state, 3);
    const auto song = state.song->lock();
    EXPECT_EQ(song->patterns, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(song->has_automation_blocks, std::vector<bool>{false});
    EXPECT_TRUE(song->automation.empty());
    EXPECT_TRUE(song->has_automation[5]);
    EXPECT_EQ(state.edited_song_block->load(), 2u);
    EXPECT_EQ(state.current_pattern->load(), 7u);
}

// Blocks of 16 ticks from 0, 16, 32 and 48: automation drawn for one block
// marks that block alone.
TEST(SongTimeline, MarksShowOnlyOnFlaggedSlotsAndOnBlocksThatHoldAutomation) {
    Song song;
    song.patterns = {0, 1, 2, 3};
    song.has_automation_blocks = {false, true};  // the later slots have no flag
    const PatternSet set;
    auto marks = [&] {
        std::vector<bool> m;
        for (const SongBlock& b : song_blocks(song, set)) m.push_back(b.automation_mark);
        return m;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
    // A channel flag alone (its blocks since cleared) marks nothing more.
    song.has_automation[0] = true;
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
    song.set_channel_automation(32, 3, std::nullopt, std::nullopt, lane_param_id(LaneParam::Filter), 0.4f);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true, false}));
    song.set_global_automation(63, std::nullopt, 140.f, std::nullopt);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true, true}));
    // Past the song's end, or an empty entry, marks nothing.
    song.set_channel_automation(900, 3, std::nullopt, std::nullopt, lane_param_id(LaneParam::Filter), 0.4f);
    song.automation.emplace(5, AutomationBlock{});
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true, true}));
}

TEST(SongTimeline, UnreadableStoresShowNothingOrSixteenTickBlocks) {
    EditorHarness h({.open = false});
    EditorState& state = h.state();
    *state.patterns->lock() = four_lengths();
    state.song->lock()->patterns = {1, 3};
    *state.pattern_chain->lock() = {0, 1};
    test::abandon(*state.patterns);
    EXPECT_EQ(starts(read_song_blocks(state)), (std::vector<std::uint64_t>{0, 16}));
    test::abandon(*state.pattern_chain);
    EXPECT_EQ(read_chain_button_text(state), "Chain+");
    timeline_add_chain(state);
    EXPECT_EQ(state.song->lock()->patterns.size(), 2u);
    test::abandon(*state.song);
    EXPECT_TRUE(read_song_blocks(state).empty());
    state.song_dirty->store(false);
    timeline_add_pattern(state, 0);
    EXPECT_TRUE(state.song_dirty->load());
}

// One slot length serves the timeline, the automation window and the engine:
// the tick at which the engine starts each slot is the block's start, and
// the automation window's block is the same.
TEST(SongTimeline, BlockStartsAreTheTicksAtWhichTheEngineStartsEachSlot) {
    PatternSet set = four_lengths();
    // 32 steps at s8: 64 ticks, longer than its first channel.
    set.patterns[1].channels[6].length = 32;
    set.patterns[1].channels[6].step_rate = StepRate::s8;
    // 16 steps at s32 on every channel: 8 ticks.
    for (ChannelPattern& c : set.patterns[2].channels) c.step_rate = StepRate::s32;
    Song song;
    song.patterns = {0, 1, 13, 2, 3, 12};
    const std::vector<SongBlock> blocks = song_blocks(song, set);
    EXPECT_EQ(starts(blocks), (std::vector<std::uint64_t>{0, 16, 80, 96, 104, 168}));
    EXPECT_EQ(blocks.back().length, SONG_SLOT_FALLBACK_TICKS);
    for (std::size_t slot = 0; slot < blocks.size(); ++slot)
        EXPECT_EQ(automation_place(song.patterns, set, slot),
                  (AutomationPlace{blocks[slot].start, blocks[slot].length}));

    test::EngineHarness engine;
    engine.publish(set);
    engine.publish_song(song);
    engine.song_mode->store(true);
    constexpr std::size_t SIXTEENTH = 6000;  // 120 BPM at 48 kHz
    std::vector<std::uint64_t> slot_starts;
    std::uint64_t last_slot = ~std::uint64_t(0);
    for (int tick = 0; tick < 184; ++tick) {
        engine.play(SIXTEENTH);
        const std::uint64_t slot = engine.song_index->load();
        if (slot != last_slot) slot_starts.push_back(engine.engine().song_tick - 1);
        last_slot = slot;
    }
    EXPECT_EQ(slot_starts, starts(blocks));
}

struct TimelinePanel {
    EditorHarness h;
    std::function<void()> body =
        h.panel_body([this](EditorContext& ui) { song_timeline_view(ui, h.state()); });

    TimelinePanel() {
        h.state().song_mode->store(true);
        h.gui().frame(body);
    }
    void click(std::string_view label, int button = 0) { h.gui().click(label, body, button); }
    std::vector<std::uint64_t> chain() { return h.state().song->lock()->patterns; }
};

TEST(SongTimelinePanel, AddButtonsBuildTheSongAndABlocksMenuRemovesIt) {
    TimelinePanel p;
    EXPECT_TRUE(p.h.gui().widgets().find_all("->").empty());
    p.click("C##song_add");
    p.click("A##song_add");
    p.click("L##song_add");
    EXPECT_EQ(p.chain(), (std::vector<std::uint64_t>{2, 0, 11}));
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.h.gui().widgets().find_all("->").size(), 2u);
    EXPECT_EQ(p.h.gui().widget("L##song_block2").text, "L");
    // Blocks are at least 40 x 60 points.
    const WidgetRecord& block = p.h.gui().widget("A##song_block1");
    EXPECT_GE(block.max.x - block.min.x, 40.f);
    EXPECT_GE(block.max.y - block.min.y, 60.f);

    p.click("A##song_block1");
    EXPECT_EQ(p.h.state().edited_song_block->load(), 1u);
    EXPECT_EQ(p.h.state().current_pattern->load(), 0u);

    p.click("A##song_block1", 1);  // the context menu
    p.h.gui().frame(p.body);
    p.click("Edit Automation");
    EXPECT_TRUE(p.h.state().automation_open);
    EXPECT_EQ(p.h.state().automation_song_pos, 1u);

    p.click("C##song_block0", 1);
    // The menu's two buttons are as wide as their longer label and side by
    // side with nothing cut: the menu takes its width from them.
    float label_width = 0.f;
    float font_size = 0.f;
    p.h.gui().frame([&] {
        p.body();
        label_width = ImGui::CalcTextSize("Remove from Song").x;
        font_size = ImGui::GetFontSize();
    });
    for (const char* label : {"Edit Automation", "Remove from Song"}) {
        const WidgetRecord& button = p.h.gui().widget(label);
        EXPECT_GE(button.max.x - button.min.x, label_width) << label;
        EXPECT_GE(button.max.y - button.min.y, font_size) << label;
    }
    p.click("Remove from Song");
    EXPECT_EQ(p.chain(), (std::vector<std::uint64_t>{0, 11}));
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.h.gui().widgets().find("Remove from Song"), nullptr);  // the menu closed

    p.click(" CLEAR ALL ");
    EXPECT_TRUE(p.chain().empty());
}

TEST(SongTimelinePanel, TheWholeEditorShowsTheTimelineInSongMode) {
    EditorHarness h;
    h.frame();
    EXPECT_EQ(h.gui().widgets().find(" CLEAR ALL "), nullptr);
    h.state().song_mode->store(true);
    *h.state().pattern_chain->lock() = {0, 1, 0, 2};
    h.frame();
    ASSERT_NE(h.gui().widgets().find(" CLEAR ALL "), nullptr);
    EXPECT_EQ(h.widget("Chain+ (ABAC)###song_chain_add").text, "Chain+ (ABAC)");
    h.click("Chain+ (ABAC)###song_chain_add");
    EXPECT_EQ(h.state().song->lock()->patterns, (std::vector<std::uint64_t>{0, 1, 0, 2}));
}

}  // namespace
}  // namespace varek
