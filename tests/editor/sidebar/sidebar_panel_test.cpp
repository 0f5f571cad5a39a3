// The sidebar drawn headless: names, rename, the row buttons, the zoom row,
// the channel menu and the file results it applies.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "editor/panel_layout.h"
#include "editor/sidebar/channel_rename.h"
#include "editor/sidebar/channel_row_buttons.h"
#include "editor/sidebar/midi_export_actions.h"
#include "editor/sidebar/sidebar_body.h"
#include "editor/sidebar/sidebar_message.h"
#include "editor/sidebar/sidebar_panel.h"
#include "editor/sidebar/sidebar_test_support.h"
#include "editor/sidebar/song_file_menu.h"
#include "editor/sidebar/ui_scale_selector.h"
#include "io/midi_export.h"
#include "support/abandon.h"
#include "support/editor/editor_harness.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::EditorHarness;

// The sidebar's body alone, with the frame's two request records kept for
// the test to read.
struct Sidebar {
    // Each Sidebar builds its own harness, so no state carries from one case to the next.
    EditorHarness h;
    // The channel index that sidebar_body writes when a name is clicked; it starts at channel 0.
    std::size_t selected = 0;
    MidiExportRequest midi;
    PresetAction preset;
    // Both request records are reset before each draw, so after a frame they hold only what that
    // frame asked for.
    std::function<void()> body = h.panel_body([this](EditorContext& ui) {
        midi = {};
        preset = {};
        sidebar_body(ui, h.state(), h.setter(), selected, midi, preset);
    });
    // The last frame's requests, kept past the frames after the click.
    MidiExportRequest seen_midi;
    PresetAction seen_preset;
    // The copy into seen_midi and seen_preset is needed because the next frame's body clears midi
    // and preset again.
    std::function<void()> watching = [this] {
        body();
        if (midi.pending) seen_midi = midi;
        if (preset.kind != PresetAction::None) seen_preset = preset;
    };

    // One frame is drawn at once so the widgets are recorded before the first click looks them up.
    Sidebar() { h.gui().frame(watching); }
    void click(std::string_view label, int button = 0) { h.gui().click(label, watching, button); }
    void frame() { h.gui().frame(watching); }
    // The name is read under the names lock and returned as a copy.
    std::string name(std::size_t c) { return h.state().channel_names->lock()->names[c]; }
    // The key is held down for one frame and then released, so the press is seen once.
    void press_key(ImGuiKey key) {
        h.gui().set_key(key, true);
        frame();
        h.gui().set_key(key, false);
    }
};

// Each typed text gets a fresh sidebar. "   " trims to nothing and falls back to the default "Ch
// 3" of channel index 2, "  Hats  " trims to "Hats", and "Ride" is stored as typed.
TEST(SidebarNames, RenameTrimsBlanksToTheDefaultAndEscapeWinsOverEnter) {
    const std::pair<std::string, std::string> commits[] = {
        {"   ", "Ch 3"}, {"  Hats  ", "Hats"}, {"Ride", "Ride"}};
    for (const auto& [typed, stored] : commits) {
        Sidebar s;
        s.h.state().channel_names->lock()->names[2] = "Old";
        s.frame();
        // Button 1 is the right mouse button: it opens the channel menu on the row now labelled
        // "Old".
        s.click("Old", 1);
        s.click(RENAME_MENU_ITEM);
        // The menu item starts the rename of index 2, with the field holding the current name.
        ASSERT_EQ(renaming_channel(s.h.memory()), 2u);
        EXPECT_EQ(rename_text(s.h.memory()), "Old");
        // The field takes the keyboard with its text selected: typing replaces it.
        s.frame();
        s.frame();
        s.h.gui().type(typed);
        s.frame();
        EXPECT_EQ(rename_text(s.h.memory()), typed);
        // Enter commits the typed text and ends the rename.
        s.press_key(ImGuiKey_Enter);
        EXPECT_EQ(s.name(2), stored) << "typed '" << typed << "'";
        EXPECT_FALSE(renaming_channel(s.h.memory()).has_value());
    }

    // Escape in the same frame as Enter: the typed text is dropped.
    Sidebar s;
    // The rename is started directly on index 4 with its default text, without the menu.
    start_rename(s.h.memory(), 4, "Ch 5");
    s.frame();
    s.frame();
    s.h.gui().type("Never");
    s.frame();
    EXPECT_EQ(rename_text(s.h.memory()), "Never");
    // Escape stays down across the frame in which Enter is pressed and is released only after it.
    s.h.gui().set_key(ImGuiKey_Escape, true);
    s.press_key(ImGuiKey_Enter);
    s.h.gui().set_key(ImGuiKey_Escape, false);
    EXPECT_EQ(s.name(4), "Ch 5");
    EXPECT_FALSE(renaming_channel(s.h.memory()).has_value());

    // The outcome table checked alone: with all three flags set it cancels, with only the last set
    // it commits, and with none set it keeps editing.
    EXPECT_EQ(rename_outcome(true, true, true), RenameOutcome::Cancel);
    EXPECT_EQ(rename_outcome(false, false, true), RenameOutcome::Commit);
    EXPECT_EQ(rename_outcome(false, false, false), RenameOutcome::Editing);
}

// A single click on "Ch 4" selects index 3 and does not rename. Two clicks at the same point on
// "Ch 6" rename index 5, whose field is labelled with the 1-based number 6.
TEST(SidebarNames, ClickSelectsDoubleClickRenamesAndAnAbandonedLockShowsDefaults) {
    Sidebar s;
    s.click("Ch 4");
    EXPECT_EQ(s.selected, 3u);
    EXPECT_FALSE(renaming_channel(s.h.memory()).has_value());
    // The point is taken once, so both clicks land on the same spot.
    const ImVec2 at = s.h.gui().widget("Ch 6").centre();
    s.h.gui().click_at(at, s.watching);
    s.h.gui().click_at(at, s.watching);
    EXPECT_EQ(renaming_channel(s.h.memory()), 5u);
    s.frame();
    EXPECT_EQ(s.h.gui().widget("##rename_channel6").kind, "text_input");

    // Once the names lock is abandoned, a name written into it is not shown: channel 0 shows its
    // default "Ch 1" and not "Hidden".
    test::abandon(*s.h.state().channel_names);
    s.h.state().channel_names->lock()->names[0] = "Hidden";
    EXPECT_EQ(shown_channel_name(s.h.state(), 0), "Ch 1");
}

// The table maps enabled and queued to a glyph, a fill, a tooltip and the queue value after a
// click. Disabled with 0 queues 1, disabled with 1 cancels to 0, enabled with 0 queues 2 and
// enabled with 2 cancels to 0. The two remaining states keep their queue, and their tooltip is
// only the shortcut.
TEST(SidebarRow, ClipButtonFollowsItsTableAndAClickMovesOnlyTheQueue) {
    struct Case {
        bool enabled;
        std::uint8_t queued;
        std::string_view glyph;
        Rgba fill;
        std::string tooltip;
        std::uint8_t after_click;
    };
    const Case cases[] = {
        {false, 0, "\u25A0", {50, 50, 50}, "Play clip at next loop start [Shift+3]", 1},
        {false, 1, "\u25B6", {255, 140, 0}, "Cancel play [Shift+3]", 0},
        {false, 2, "\u25A0", {50, 50, 50}, "[Shift+3]", 2},
        {true, 0, "\u25B6", {40, 180, 60}, "Stop clip at end of loop [Shift+3]", 2},
        {true, 1, "\u25B6", {40, 180, 60}, "[Shift+3]", 1},
        {true, 2, "\u25A0", {255, 140, 0}, "Cancel stop [Shift+3]", 0},
    };
    // One sidebar serves every case; the state is rewritten before each case.
    Sidebar s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip);
        const ClipButtonLook look = clip_button_look(c.enabled, c.queued);
        EXPECT_EQ(look.glyph, c.glyph);
        EXPECT_EQ(look.fill, c.fill);
        // The tooltip is asked for channel index 2, and its shortcut reads "[Shift+3]", one above
        // the index.
        EXPECT_EQ(clip_button_tooltip(look, 2), c.tooltip);

        (*s.h.state().channel_enabled)[2] = c.enabled;
        (*s.h.state().channel_queued)[2] = c.queued;
        // The frame draws the new state before the click, because the button label depends on the
        // glyph for that state.
        s.frame();
        s.click(std::string(c.glyph) + "##clip##ch3");
        EXPECT_EQ((*s.h.state().channel_queued)[2], c.after_click);
        // A click never changes enabled, only the queue.
        EXPECT_EQ((*s.h.state().channel_enabled)[2], c.enabled);
    }
}

// The labels number channels from 1: "M##ch2" mutes index 1 and "S##ch7" solos index 6. A second
// click on M unmutes.
TEST(SidebarRow, MuteSoloAndTheTwoMidiRoadsGiveTheSameRequest) {
    Sidebar s;
    s.click("M##ch2");
    s.click("S##ch7");
    EXPECT_TRUE((*s.h.state().channel_mute)[1]);
    EXPECT_TRUE((*s.h.state().channel_solo)[6]);
    s.click("M##ch2");
    EXPECT_FALSE((*s.h.state().channel_mute)[1]);
    EXPECT_EQ(mute_button_tooltip(1), "Mute channel 2 [Ctrl+2]");
    EXPECT_EQ(solo_button_tooltip(6), "Solo channel 7 [Alt+7]");
    EXPECT_EQ(midi_button_tooltip(0), "Save channel 1 pattern as MIDI file");

    // The row's MIDI button on "ch5" asks for an export of index 4.
    s.click("\u2669##midi##ch5");
    EXPECT_EQ(s.seen_midi.pending, 1u);
    EXPECT_EQ(s.seen_midi.channel, 4u);
    // Selecting another channel does not change which one the menu exports.
    s.seen_midi = {};
    // "Ch 2" is selected first, then the menu is opened on "Ch 5". The export still names index 4,
    // and the selection stays at index 1.
    s.click("Ch 2");
    s.click("Ch 5", 1);
    s.click("Export MIDI...");
    EXPECT_EQ(s.seen_midi.pending, 1u);
    EXPECT_EQ(s.seen_midi.channel, 4u);
    EXPECT_EQ(s.selected, 1u);

    // The preset items of the same menu name the menu's channel, index 4, and not the selected
    // one.
    s.click("Load Preset...");
    EXPECT_EQ(s.seen_preset.kind, PresetAction::Load);
    EXPECT_EQ(s.seen_preset.channel, 4u);
    // The menu stays open for the next item.
    s.click("Save Preset...");
    EXPECT_EQ(s.seen_preset.kind, PresetAction::Save);
}

// Widths come out as 200 → 30, 110 → 26 and 10 → 20. A scale of 0.995 counts as the current 100 %,
// while 0.985 does not.
TEST(SidebarZoom, NearlyCurrentLightsItsButtonAndAPickEndsAutoZoom) {
    EXPECT_EQ(zoom_button_width(200.f), 30.f);
    EXPECT_EQ(zoom_button_width(110.f), 26.f);
    EXPECT_EQ(zoom_button_width(10.f), 20.f);
    EXPECT_TRUE(zoom_choice_is_current(0.995f, 1.0f));
    EXPECT_FALSE(zoom_choice_is_current(0.985f, 1.0f));

    Sidebar s;
    EditorState& st = s.h.state();
    *st.ui_scale->lock() = 0.8f;
    st.auto_scale_off->store(false);
    s.frame();
    // Clicking 80 % while the scale is exactly 0.8 leaves auto zoom on and stores no request.
    s.click("80%##zoom");
    EXPECT_FALSE(st.auto_scale_off->load());
    EXPECT_FALSE(st.zoom_request->lock()->has_value());

    *st.ui_scale->lock() = 0.995f;
    // At 0.995 a click on 100 % still stores a request of exactly 1.0 and turns auto zoom off.
    s.click("100%##zoom");
    EXPECT_TRUE(st.auto_scale_off->load());
    EXPECT_EQ(*st.zoom_request->lock(), 1.0f);

    // With the request lock abandoned, pick_zoom returns false and stores nothing, yet it still
    // turns auto zoom off.
    test::abandon(*st.zoom_request);
    *st.zoom_request->lock() = std::nullopt;
    st.auto_scale_off->store(false);
    EXPECT_FALSE(pick_zoom(st, 1.5f));
    EXPECT_TRUE(st.auto_scale_off->load());
    EXPECT_FALSE(st.zoom_request->lock()->has_value());
}

// The window of a zoom is the 1520 x 940 design at that zoom: 80 % is
// 1216 x 752, 100 % 1520 x 940, 125 % 1900 x 1175 and 150 % 2280 x 1410.
TEST(SidebarZoom, OnlyZoomsWhoseWindowFitsTheScreenAreOffered) {
    struct Case {
        const char* screen;
        std::optional<WindowRoom> room;
        bool fits[4];  // 80 %, 100 %, 125 %, 150 %
    };
    // 1920 x 1200 refuses 150 % because it needs 1410 rows and only 1200 are free. 1920 x 1140
    // also loses 125 % (1175 > 1140). 1366 x 738 fits nothing, since even 80 % needs 752 rows. An
    // exact 2280 x 1410 fits, because fitting allows equality, while 2279 wide misses 150 % by one
    // pixel. An unknown room offers every zoom.
    const Case cases[] = {
        {"unknown", std::nullopt, {true, true, true, true}},
        {"1920 x 1200, nothing taken", WindowRoom{1920, 1200}, {true, true, true, false}},
        {"1920 x 1200 less a panel and a title bar", WindowRoom{1920, 1140}, {true, true, false, false}},
        {"1366 x 768 less a title bar", WindowRoom{1366, 738}, {false, false, false, false}},
        {"3840 x 2160", WindowRoom{3840, 2160}, {true, true, true, true}},
        {"exactly 150 %", WindowRoom{2280, 1410}, {true, true, true, true}},
        {"a pixel short", WindowRoom{2279, 1410}, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < ZOOM_CHOICES.size(); ++i)
            EXPECT_EQ(zoom_choice_fits(ZOOM_CHOICES[i].value, c.room), c.fits[i])
                << c.screen << ", " << ZOOM_CHOICES[i].label;
    }
    // A choice that does not fit explains itself in its hover text with the window size it needs
    // and the room the screen has. A choice that fits says what it sets.
    EXPECT_EQ(zoom_choice_hover(ZOOM_CHOICES[3], WindowRoom{1920, 1200}),
              "150% does not fit this screen: it needs a 2280 x 1410 window, the screen has room for 1920 x "
              "1200");
    EXPECT_EQ(zoom_choice_hover(ZOOM_CHOICES[2], WindowRoom{1920, 1200}), "Set UI Zoom to 125%");

    // Drawn on a 1920 x 1200 screen: 150 % is off and a click on it asks nothing.
    Sidebar s;
    // The room is set before the frame, so the buttons are drawn against it.
    s.h.shell().room = WindowRoom{1920, 1200};
    EditorState& st = s.h.state();
    s.frame();
    EXPECT_FALSE(s.h.widget("150%##zoom").enabled);
    EXPECT_TRUE(s.h.widget("125%##zoom").enabled);
    // A click on the disabled 150 % button neither stores a request nor turns auto zoom off.
    s.click("150%##zoom");
    EXPECT_FALSE(st.auto_scale_off->load());
    EXPECT_FALSE(st.zoom_request->lock()->has_value());
    s.click("125%##zoom");
    EXPECT_EQ(*st.zoom_request->lock(), 1.25f);
}

TEST(SidebarTitle, ClickOpensTheAboutWindow) {
    Sidebar s;
    s.h.state().about_open->store(false);
    s.click(SIDEBAR_TITLE);
    EXPECT_TRUE(s.h.state().about_open->load());
}

// Two patch results for channel 1, one in JSON (200) and one in text (300), are applied in one
// frame in queue order. The count returned is 2, the later 300 wins, and the setter records both
// calls.
TEST(SidebarFiles, ResultsWaitingTogetherApplyInOrderAndARefusalShows) {
    EditorHarness h;
    EditorState& s = h.state();
    Param& freq = test::layer_param(s, 1, "OscFreq");
    s.file_results->enqueue(PatchText{R"({"params": {"OscFreq": 200}, "enums": {}})", 1});
    s.file_results->enqueue(PatchText{"OscFreq = 300\n", 1});
    h.panel_frame([&](EditorContext& ui) {
        EXPECT_EQ(apply_file_results(ui, s, h.setter(), test::fake_decoder()), 2u);
    });
    EXPECT_FLOAT_EQ(freq.plain_value(), 300.f);
    EXPECT_EQ(h.setter().calls_for(freq).size(), 2u);
    EXPECT_FALSE(sidebar_message(h.memory(), s).has_value());

    // A truncated JSON patch and a song text without a song change nothing: the value stays 300.
    // They leave a message that mentions "no song or preset".
    s.file_results->enqueue(PatchText{R"({"params": {"OscFreq": 100}, "enums": )", 1});
    s.file_results->enqueue(SongText{"nothing here"});
    h.panel_frame([&](EditorContext& ui) { apply_file_results(ui, s, h.setter(), test::fake_decoder()); });
    EXPECT_FLOAT_EQ(freq.plain_value(), 300.f);
    ASSERT_TRUE(sidebar_message(h.memory(), s).has_value());
    EXPECT_NE(sidebar_message(h.memory(), s)->find("no song or preset"), std::string::npos);
    // The whole sidebar shows it under the song row.
    std::size_t selected = 0;
    // The whole panel is drawn so the message shows up as a widget labelled with its text.
    h.panel_frame([&](EditorContext& ui) { sidebar_panel(ui, s, h.setter(), selected); });
    EXPECT_NO_THROW(h.gui().widget(*sidebar_message(h.memory(), s)));
}

// The samples a restored host state names that do not load are named under
// the song row, whenever the window opens, until a click dismisses them.
TEST(SidebarFiles, SamplesOfARestoredStateThatDidNotLoadAreNamedUntilDismissed) {
    EditorHarness h;
    EditorState& s = h.state();
    {
        // The paths are written under their mutex before loading. Slots 0 and 5 point at files
        // that do not exist.
        SamplePaths& paths = *h.plugin().params->sample_paths;
        std::lock_guard lock(paths.mutex);
        paths.paths[0] = "/nowhere/kick.wav";
        paths.paths[5] = "/nowhere/snare.wav";
    }
    // Loading runs on the sample loader, so the test waits until it is idle before reading the
    // message.
    h.plugin().load_sample_files();
    ASSERT_TRUE(test::wait_until([&] { return s.sample_loader->idle(); }));
    // There is one line per missing sample, in slot order, joined by newlines.
    const std::string shown = "Sample not found: /nowhere/kick.wav\nSample not found: /nowhere/snare.wav";
    EXPECT_EQ(shown_sidebar_message(h.memory(), s), shown);

    std::size_t selected = 0;
    const auto body = h.panel_body([&](EditorContext& ui) { sidebar_panel(ui, s, h.setter(), selected); });
    h.gui().frame(body);
    // Clicking the message dismisses it and also clears the loader's notice.
    h.gui().click(shown, body);
    EXPECT_FALSE(shown_sidebar_message(h.memory(), s));
    EXPECT_FALSE(s.sample_loader->notice());

    // A new song: the line of the song before no longer applies.
    h.plugin().load_sample_files();
    ASSERT_TRUE(test::wait_until([&] { return s.sample_loader->idle(); }));
    h.gui().frame(body);
    ASSERT_NO_THROW(h.gui().widget(shown));
    h.gui().click(NEW_SONG_LABEL, body);
    EXPECT_FALSE(shown_sidebar_message(h.memory(), s));
    h.gui().frame(body);
    EXPECT_THROW(h.gui().widget(shown), std::exception) << "the line is gone";
}

// At the window's opening size a long name is cut short inside the sidebar.
TEST(SidebarChannels, ALongNameIsElidedWithinTheSidebar) {
    // 1080 x 664 is the opening window size that the existing comment refers to.
    EditorHarness::Options options;
    options.window_width = 1080.f;
    options.window_height = 664.f;
    EditorHarness h(options);
    const std::string name = "Tr\xC3\xA8s Long Percussion Name";
    h.state().channel_names->lock()->names[1] = name;
    // Two frames are drawn so the layout has settled before the widgets are read.
    h.frame(2);
    const WidgetRecord* button = nullptr;
    // The button is found by the suffix after "###", because the visible part before it changes
    // when the name is cut.
    for (const WidgetRecord& r : h.gui().widgets().records())
        if (r.label.ends_with("###channel_name2")) button = &r;
    ASSERT_NE(button, nullptr);
    // The bound is the left panel of panel_layout at the shell's logical size.
    const PanelRect sidebar = panel_layout(h.shell().logical_width(), h.shell().logical_height()).left;
    EXPECT_LE(button->max.x, sidebar.x + sidebar.width);
    // The shown text keeps the name's first words whole and ends in an elision mark.
    EXPECT_TRUE(button->text.starts_with("Tr\xC3\xA8s Long")) << button->text;
    EXPECT_TRUE(button->text.ends_with("\xE2\x80\xA6")) << button->text;
    EXPECT_EQ(h.state().channel_names->lock()->names[1], name) << "the name itself stays whole";
}

// Channel index 5 in current pattern 3 exports as "varek_ch6_4.mid": both numbers are one above
// their indexes. The bytes equal export_pattern_midi of that channel's steps and length at the
// song tempo.
TEST(SidebarMidi, ExportsNameTheChannelAndPatternAndEmptyChainsExportTheCurrentPattern) {
    EditorHarness h;
    EditorState& s = h.state();
    {
        auto patterns = s.params->patterns->lock();
        patterns->patterns[3].channels[5].steps[0].trigger = true;
        patterns->patterns[3].channels[5].steps[6].trigger = true;
    }
    s.current_pattern->store(3);
    const auto file = channel_midi_file(s, 5);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->file_name, "varek_ch6_4.mid");
    {
        auto patterns = s.params->patterns->lock();
        const ChannelPattern& ch = patterns->patterns[3].channels[5];
        EXPECT_EQ(file->bytes, *export_pattern_midi(ch.steps, ch.length, 5, s.params->tempo.value()));
    }

    struct Case {
        bool song_mode;
        PatternChain chain;
        std::vector<std::uint64_t> song;
        std::vector<std::uint64_t> exported;
    };
    // Outside song mode the chain is used if it is not empty, otherwise the current pattern 3. In
    // song mode the song list is used, and an empty list falls back to pattern 3 even though a
    // chain exists.
    const Case cases[] = {
        {false, {}, {5, 6}, {3}},
        {true, {1, 2}, {}, {3}},
        {false, {1, 2}, {5}, {1, 2}},
        {true, {1, 2}, {5, 0}, {5, 0}},
    };
    for (const Case& c : cases) {
        s.song_mode->store(c.song_mode);
        *s.pattern_chain->lock() = c.chain;
        s.song->lock()->patterns = c.song;
        EXPECT_EQ(song_midi_pattern_list(s), c.exported);
    }
    // The song bytes come from the last case's state, so they match an export of patterns 5 and 0.
    const auto bytes = song_midi_bytes(s);
    ASSERT_TRUE(bytes.has_value());
    auto patterns = s.params->patterns->lock();
    EXPECT_EQ(*bytes, *export_song_midi(std::vector<std::uint64_t>{5, 0}, patterns->patterns,
                                        s.params->tempo.value()));
}

}  // namespace
}  // namespace varek

namespace varek {
namespace {

// A None action prints nothing. Each Save prints the trace, and the second Save shows it is
// printed on every call, not only the first.
TEST(SidebarRequests, APatchActionLeavesItsTraceOnStandardOutputEachFrame) {
    EditorHarness h;
    for (const PresetAction::Kind kind : {PresetAction::None, PresetAction::Save, PresetAction::Save}) {
        testing::internal::CaptureStdout();
        carry_out_sidebar_requests(h.state(), MidiExportRequest{}, PresetAction{kind, 2});
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, kind == PresetAction::None ? "" : "preset_action is set! Processing deferred...\n");
    }
}

}  // namespace
}  // namespace varek
