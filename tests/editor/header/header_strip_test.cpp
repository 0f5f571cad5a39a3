// The header strip drawn headless inside the editor's harness: clicks and
// drags go in as a user's would; the recorded parameter calls, the
// parameters and the editor state tell what happened.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "editor/header/audio_export.h"
#include "editor/header/header_edits.h"
#include "editor/header/header_strip.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::ParamSetterCall;

// Wraps a harness that draws only header_strip; edit_layer_b is the layer flag the strip reads and
// flips, kept here so the tests can check it.
struct Header {
    EditorHarness h;
    bool edit_layer_b = false;
    // body is built once, so frame, click and drag all draw the same closure against the same
    // flag.
    std::function<void()> body = h.panel_body([this](EditorContext& ui) {
        header_strip(ui, *h.state().params, h.setter(), h.state(), edit_layer_b);
    });

    // One frame at construction lays out the widgets, so the first lookup or click finds them.
    Header() { h.gui().frame(body); }
    PluginParams& params() { return *h.state().params; }
    const WidgetRecord& widget(std::string_view label) { return h.gui().widget(label); }
    void click(std::string_view label) { h.gui().click(label, body); }
    void frame() { h.gui().frame(body); }
    // The plain sets (no gesture) the editor sent for `param`, as normalised values.
    std::vector<float> plain_sets(const Param& param) {
        std::vector<float> values;
        for (const ParamSetterCall& call : h.setter().calls_for(param)) {
            // Each recorded call for the parameter must be a plain Set; a Begin or End here would
            // mean a gesture.
            EXPECT_EQ(call.kind, ParamSetterCall::Kind::Set) << "a plain set has no gesture";
            values.push_back(call.normalized);
        }
        return values;
    }
    bool shows_label(std::string_view text) { return h.gui().widgets().find(text) != nullptr; }
};

// whole_number_text rounds to the nearest integer (119.5 to 120) and shows -0.2 as 0; percent_text
// rounds 37.4 to 37%. groove_menu_index keeps 0 and 6 and maps 7, 9 and -1 to 0, whose menu name
// is None. groove_amount_in_range clamps to 0 to 100 and turns NaN into 0.
TEST(HeaderEdits, TextsAndGrooveIndices) {
    EXPECT_EQ(whole_number_text(120.f), "120");
    EXPECT_EQ(whole_number_text(119.5f), "120");
    EXPECT_EQ(whole_number_text(-0.2f), "0");
    EXPECT_EQ(percent_text(25.f), "25%");
    EXPECT_EQ(percent_text(0.5f * 100.f), "50%");
    EXPECT_EQ(percent_text(0.8f * 100.f), "80%");
    EXPECT_EQ(percent_text(37.4f), "37%");

    const std::pair<int, int> groove[] = {{0, 0}, {6, 6}, {7, 0}, {9, 0}, {-1, 0}};
    for (const auto& [index, shown] : groove) EXPECT_EQ(groove_menu_index(index), shown) << index;
    EXPECT_EQ(GROOVE_MENU_NAMES[std::size_t(groove_menu_index(9))], "None");

    EXPECT_EQ(groove_amount_in_range(-3.f), 0.f);
    EXPECT_EQ(groove_amount_in_range(37.f), 37.f);
    EXPECT_EQ(groove_amount_in_range(130.f), 100.f);
    EXPECT_EQ(groove_amount_in_range(NAN), 0.f);
}

// Read-outs are labels, while the groove amount and template are widgets carrying text. Ten knobs
// must be drawn, limit_rel must have no widget, and exactly three labels may hold a percent sign.
TEST(HeaderStrip, ReadOutsShowTheParametersValues) {
    Header header;
    PluginParams& p = header.params();
    p.tempo.set_value(120.f);
    p.swing.set_value(25.f);
    p.morph.set_value(0.5f);
    p.gain.set_value(0.8f);
    p.groove_amount.set_value(37.4f);
    header.frame();
    for (const char* text : {"TEMPO", "SWING", "GROOVE", "MIDI", "MORPH", "LAYER", "MASTER", "COMP", "LIMIT",
                             "120", "25%", "50%", "80%"}) {
        EXPECT_TRUE(header.shows_label(text)) << text;
    }
    EXPECT_EQ(header.widget("##groove_amount").text, "37%");
    EXPECT_EQ(header.widget("##groove_template").text, "None");
    // Every knob of the strip, and no read-out under the dynamics knobs.
    for (const Param* knob : {static_cast<Param*>(&p.tempo), static_cast<Param*>(&p.swing),
                              static_cast<Param*>(&p.morph), static_cast<Param*>(&p.gain),
                              static_cast<Param*>(&p.comp_thresh), static_cast<Param*>(&p.comp_ratio),
                              static_cast<Param*>(&p.comp_attack), static_cast<Param*>(&p.comp_release),
                              static_cast<Param*>(&p.comp_makeup), static_cast<Param*>(&p.limit_ceil)}) {
        EXPECT_EQ(header.widget(knob->name()).kind, "knob") << knob->name();
    }
    EXPECT_EQ(header.h.gui().widgets().find(p.limit_rel.name()), nullptr);
    std::size_t percent_labels = 0;
    for (const WidgetRecord& record : header.h.gui().widgets().records())
        if (record.kind == "label" && record.text.find('%') != std::string::npos) ++percent_labels;
    EXPECT_EQ(percent_labels, 3u) << "swing, morph and master only";
}

// Play and stop share one widget whose visible label follows seq_run: ▶ while stopped, ■ while
// running. Each click sends a single plain set, first 1, then 0.
TEST(HeaderStrip, PlayStopIsAPlainSetAndTheButtonFollowsTheSequencer) {
    Header header;
    header.params().seq_run.set_value(false);
    header.frame();
    // visible_label drops the part after ##, which only identifies the widget.
    EXPECT_EQ(visible_label(header.widget("▶##play_stop").label), "▶");
    header.click("▶##play_stop");
    EXPECT_EQ(header.plain_sets(header.params().seq_run), std::vector<float>{1.f});
    EXPECT_TRUE(header.params().seq_run.value());
    header.frame();
    ASSERT_NE(header.h.gui().widgets().find("■##play_stop"), nullptr);
    header.click("■##play_stop");
    EXPECT_EQ(header.plain_sets(header.params().seq_run), (std::vector<float>{1.f, 0.f}));
}

// With host_sync on, play and tempo are drawn disabled and a click or drag on them sends nothing.
// The SONG box stays enabled, and the instance's own tempo is still shown.
TEST(HeaderStrip, HostSyncDisablesPlayAndTempoButNotTheSyncBox) {
    Header header;
    PluginParams& p = header.params();
    p.host_sync.set_value(true);
    p.tempo.set_value(133.f);
    header.frame();
    EXPECT_FALSE(header.widget("▶##play_stop").enabled);
    EXPECT_FALSE(header.widget(p.tempo.name()).enabled);
    EXPECT_TRUE(header.widget("SONG##song_mode").enabled);
    EXPECT_TRUE(header.shows_label("133")) << "the own tempo is still shown";

    header.click("▶##play_stop");
    const ImVec2 knob = header.widget(p.tempo.name()).centre();
    header.h.gui().drag(knob, ImVec2(knob.x, knob.y - 40.f), 4, header.body);
    EXPECT_TRUE(header.h.setter().calls_for(p.seq_run).empty());
    EXPECT_TRUE(header.h.setter().calls_for(p.tempo).empty());

    // "Sync" off: a plain set, and both work again in the next frame.
    header.click("Sync");
    EXPECT_EQ(header.plain_sets(p.host_sync), std::vector<float>{0.f});
    header.frame();
    EXPECT_TRUE(header.widget("▶##play_stop").enabled);
    EXPECT_TRUE(header.widget(p.tempo.name()).enabled);
    // Once enabled, a 40-pixel upward drag in 4 steps raises the tempo and, unlike a plain set,
    // sends a Begin, at least one set and an End.
    header.h.gui().drag(knob, ImVec2(knob.x, knob.y - 40.f), 4, header.body);
    EXPECT_GT(p.tempo.value(), 133.f);
    const auto calls = header.h.setter().calls_for(p.tempo);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, ParamSetterCall::Kind::Begin);
    EXPECT_EQ(calls.back().kind, ParamSetterCall::Kind::End);
}

// SONG and EDIT are the two faces of one song_mode button, REC toggles recording, and A and B set
// the caller's layer flag, with B's text reading on while selected.
TEST(HeaderStrip, SwitchesSongModeRecordAndLayerFlipTheirFlags) {
    Header header;
    EditorState& s = header.h.state();
    s.song_mode->store(false);
    header.frame();
    header.click("SONG##song_mode");
    EXPECT_TRUE(s.song_mode->load());
    header.frame();
    EXPECT_NE(header.h.gui().widgets().find("EDIT##song_mode"), nullptr);
    header.click("EDIT##song_mode");
    EXPECT_FALSE(s.song_mode->load());

    header.click("REC##record");
    EXPECT_TRUE(s.recording->load());
    header.click("REC##record");
    EXPECT_FALSE(s.recording->load());

    header.click("B##layer");
    EXPECT_TRUE(header.edit_layer_b);
    header.frame();
    EXPECT_EQ(header.widget("B##layer").text, "on");
    header.click("A##layer");
    EXPECT_FALSE(header.edit_layer_b);

    // The gate and the dynamics switches are plain sets too.
    PluginParams& p = header.params();
    header.click("Gate");
    header.click("##comp_enable");
    header.click("##limit_enable");
    // Each click sends the opposite of the switch's default: the gate and the compressor go to 1,
    // the limiter goes to 0.
    EXPECT_EQ(header.plain_sets(p.midi_gate_mode), std::vector<float>{1.f});
    EXPECT_EQ(header.plain_sets(p.comp_enable), std::vector<float>{1.f});
    EXPECT_EQ(header.plain_sets(p.limit_enable), std::vector<float>{0.f}) << "on by default";
}

// Picking Bossa Nova sends the normalised value of index 4 and shows the name. Drags on the amount
// clamp at 100 and at 0, and a ctrl+click turns the field into a text entry that commits 35 on
// Enter.
TEST(HeaderStrip, TheGrooveMenuAndAmountSetPlainValues) {
    Header header;
    PluginParams& p = header.params();
    header.click("##groove_template");
    header.click("Bossa Nova");
    EXPECT_EQ(header.plain_sets(p.groove_template),
              std::vector<float>{p.groove_template.normalized_for_plain(4)});
    EXPECT_EQ(p.groove_template.index(), 4);
    header.frame();
    EXPECT_EQ(header.widget("##groove_template").text, "Bossa Nova");

    // Dragging far past either end stops at the bound.
    const ImVec2 field = header.widget("##groove_amount").centre();
    // 600 pixels is far past the field's travel, so the value stops at 100, sent as normalised 1.
    header.h.gui().drag(field, ImVec2(field.x + 600.f, field.y), 6, header.body);
    EXPECT_EQ(p.groove_amount.value(), 100.f);
    EXPECT_EQ(header.plain_sets(p.groove_amount).back(), 1.f);
    // Later than a double-click, which would make the field a text field.
    for (int frame = 0; frame < 20; ++frame) header.frame();
    header.h.gui().drag(field, ImVec2(field.x - 600.f, field.y), 6, header.body);
    EXPECT_EQ(p.groove_amount.value(), 0.f);
    EXPECT_EQ(header.plain_sets(p.groove_amount).back(), 0.f);
    header.frame();
    EXPECT_EQ(header.widget("##groove_amount").text, "0%");

    // Ctrl+click types the amount.
    test::HeadlessGui& gui = header.h.gui();
    // Ctrl is held only for the click and released before typing.
    gui.set_modifiers(true, false, false);
    header.click("##groove_amount");
    gui.set_modifiers(false, false, false);
    gui.type("35");
    header.frame();
    // Enter is held for one frame and released in the next, so the field sees a press followed by
    // a release.
    gui.set_key(ImGuiKey_Enter, true);
    header.frame();
    gui.set_key(ImGuiKey_Enter, false);
    header.frame();
    EXPECT_EQ(p.groove_amount.value(), 35.f);
    EXPECT_EQ(header.widget("##groove_amount").text, "35%");
}

// An export's bar and its close button take no more room than the cell the
// EXP button sits in: TEMPO and everything after it stay where they were.
TEST(HeaderStrip, AnExportInAnyStateLeavesTheSectionsBesideItInPlace) {
    Header header;
    header.frame();
    // The left edges of the groove menu and the limiter switch in the idle strip are the reference
    // each export state must keep.
    const float groove = header.widget("##groove_template").min.x;
    const float limit = header.widget("##limit_enable").min.x;
    EditorState& state = header.h.state();
    struct Case {
        const char* what;
        bool running;
        std::uint32_t progress;
        std::optional<std::string> error;
    } cases[] = {
        {"running", true, 250, std::nullopt},
        {"done", false, EXPORT_PROGRESS_DONE, std::nullopt},
        {"failed", false, EXPORT_PROGRESS_DONE, std::string("disk full")},
        {"idle again", false, EXPORT_IDLE, std::nullopt},
    };
    // Each state is written straight into EditorState, with no export running, and drawn for one
    // frame.
    for (const Case& c : cases) {
        state.export_running->store(c.running);
        state.export_progress->store(c.progress);
        *state.export_status->lock() = c.error;
        header.frame();
        EXPECT_EQ(header.widget("##groove_template").min.x, groove) << c.what;
        EXPECT_EQ(header.widget("##limit_enable").min.x, limit) << c.what;
    }
}

// A finished export's bar is full and yellow (red after a failure) and looks
// like a button: a click on it does what its close button does, back to the
// EXP button with a failure's text forgotten. A running export's bar is no
// button.
TEST(HeaderStrip, AClickOnAFinishedExportsBarOrItsCloseButtonBringsExpBack) {
    Header header;
    EditorState& state = header.h.state();
    struct Case {
        const char* clicked;
        std::optional<std::string> error;
        const char* bar;
    } cases[] = {
        {"export_progress", std::nullopt, "Done!"},
        {"\u2713", std::nullopt, "Done!"},
        {"export_progress", std::string("disk full"), "Failed"},
        {"\u2715", std::string("disk full"), "Failed"},
    };
    // In the done and failed states, a click on the bar or on its close button (the check mark
    // after success, the cross after failure) brings EXP back, resets progress to EXPORT_IDLE and
    // clears the status.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bar) + ", a click on " + c.clicked);
        state.export_running->store(false);
        state.export_progress->store(EXPORT_PROGRESS_DONE);
        *state.export_status->lock() = c.error;
        header.frame();
        ASSERT_EQ(header.widget("export_progress").text, c.bar);
        EXPECT_FALSE(header.shows_label("EXP"));
        header.click(c.clicked);
        header.frame();
        EXPECT_TRUE(header.shows_label("EXP"));
        EXPECT_EQ(state.export_progress->load(), EXPORT_IDLE);
        EXPECT_EQ(*state.export_status->lock(), std::nullopt);
    }

    // While running, the bar is no button: the click leaves progress at 250 and the bar at 25%.
    state.export_running->store(true);
    state.export_progress->store(250);
    header.frame();
    header.click("export_progress");
    EXPECT_EQ(state.export_progress->load(), 250u);
    EXPECT_EQ(header.widget("export_progress").text, "25%");
}

}  // namespace
}  // namespace varek
