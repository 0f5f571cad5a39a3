// Undo and redo of the whole project: what a gesture records, the limit,
// the round trip, what a restore brings back beside the parameters, and
// that Ctrl+Z lands on the last thing done: a recorded take is a step of
// its own, and the Draw Routing panel's edits are steps like any other.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/undo/undo_steps.h"
#include "io/wav_writer.h"
#include "project/project.h"
#include "support/editor/editor_harness.h"
#include "support/editor/play_notes.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek::undo_test {
namespace {

using test::EditorHarness;

std::string project_text(EditorHarness& h) {
    auto text = serialize_project(h.state().project_handles());
    EXPECT_TRUE(text.ok());
    return text.ok() ? *text : std::string();
}

// Where two project texts part, with a little of each (a full diff of two
// project texts is far too large to print).
std::string first_difference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at > 120 ? at - 120 : 0;
    return "at " + std::to_string(at) + ":\n" + a.substr(from, 160) + "\n---\n" + b.substr(from, 160);
}

void rename_channel(EditorHarness& h, std::size_t channel, const std::string& name) {
    h.state().channel_names->lock()->names[channel] = name;
}

// One recorded gesture that renames channel 1.
void edit(EditorHarness& h, const std::string& name) {
    begin_gesture(h.state());
    rename_channel(h, 0, name);
    end_gesture(h.state());
}

bool undo(EditorHarness& h) {
    return step_history(h.state(), h.setter(), HistoryDirection::Undo);
}

bool redo(EditorHarness& h) {
    return step_history(h.state(), h.setter(), HistoryDirection::Redo);
}

UndoHistory history(EditorHarness& h) {
    return *h.state().undo_history.lock();
}

// A stored step of the text `text`.
ProjectSnapshot step(const std::string& text) {
    return ProjectSnapshot::whole_text(text);
}

std::vector<std::string> texts(const std::vector<UndoSnapshot>& list) {
    std::vector<std::string> out;
    for (const UndoSnapshot& snapshot : list) out.push_back(snapshot.text());
    return out;
}

TEST(UndoHistoryLists, TheLimitTheOrderAndANewEditEmptyingRedo) {
    UndoHistory history;
    EXPECT_FALSE(record_edit(history, step("same"), step("same")));
    EXPECT_TRUE(history.undo.empty());
    for (int i = 1; i <= 31; ++i) record_edit(history, step(std::to_string(i)), step("after"));
    ASSERT_EQ(history.undo.size(), UNDO_LIMIT);
    EXPECT_EQ(history.undo.front().text(), "2") << "the oldest went";
    EXPECT_EQ(history.undo.back().text(), "31");

    EXPECT_EQ(move_history(history, HistoryDirection::Undo, step("now")).text(), "31");
    EXPECT_EQ(texts(history.redo), std::vector<std::string>{"now"});
    EXPECT_EQ(next_history_step(history, HistoryDirection::Redo)->text(), "now");
    EXPECT_EQ(move_history(history, HistoryDirection::Redo, step("31")).text(), "now");
    EXPECT_EQ(history.undo.back().text(), "31");
    EXPECT_EQ(next_history_step(history, HistoryDirection::Redo), nullptr);

    move_history(history, HistoryDirection::Undo, step("now"));
    record_edit(history, step("new"), step("newer"));
    EXPECT_TRUE(history.redo.empty());
}

TEST(Undo, ThirtyOneEditsLeaveThirtyStepsAndRedoRoundTripsTheText) {
    EditorHarness h;
    for (int i = 1; i <= 31; ++i) edit(h, "edit " + std::to_string(i));
    EXPECT_EQ(history(h).undo.size(), UNDO_LIMIT);
    const std::string last = project_text(h);

    for (int i = 0; i < 30; ++i) ASSERT_TRUE(undo(h)) << i;
    EXPECT_EQ(h.state().channel_names->lock()->names[0], "edit 1");
    const std::string first = project_text(h);
    EXPECT_FALSE(undo(h)) << "a thirty-first undo does nothing";
    EXPECT_TRUE(project_text(h) == first);
    EXPECT_EQ(history(h).redo.size(), 30u);

    for (int i = 0; i < 30; ++i) ASSERT_TRUE(redo(h)) << i;
    EXPECT_TRUE(project_text(h) == last) << first_difference(project_text(h), last);
    EXPECT_FALSE(redo(h));

    ASSERT_TRUE(undo(h));
    edit(h, "another");
    EXPECT_FALSE(redo(h)) << "the new edit emptied redo";
    EXPECT_EQ(h.state().channel_names->lock()->names[0], "another");
}

TEST(Undo, ParametersComeBackThroughTheSetterWithoutAGesture) {
    EditorHarness h;
    const float tempo = h.state().params->tempo.value();
    begin_gesture(h.state());
    h.state().params->tempo.set_plain_value(tempo + 17.f);
    end_gesture(h.state());
    h.setter().clear();
    h.state().song_dirty->store(false);

    ASSERT_TRUE(undo(h));
    EXPECT_FLOAT_EQ(h.state().params->tempo.value(), tempo);
    EXPECT_GT(h.setter().count(test::ParamSetterCall::Kind::Set), 0u);
    EXPECT_EQ(h.setter().count(test::ParamSetterCall::Kind::Begin), 0u);
    EXPECT_TRUE(h.state().song_dirty->load()) << "the restored song goes to the engine";
}

TEST(Undo, AnEmptyListOrAStoredTextThatDoesNotReadChangesNothing) {
    EditorHarness h;
    EXPECT_FALSE(undo(h));
    edit(h, "kept");
    ASSERT_TRUE(undo(h));
    EXPECT_FALSE(undo(h)) << "empty undo";
    EXPECT_EQ(history(h).redo.size(), 1u) << "and redo as it was";

    for (const std::string& bad : {std::string(), std::string("{\"version\": "), std::string("[]")}) {
        {
            auto lists = h.state().undo_history.lock();
            *lists = UndoHistory{{step(bad)}, {step(bad)}};
        }
        rename_channel(h, 0, "live");
        const std::string before = project_text(h);
        EXPECT_FALSE(undo(h)) << bad;
        EXPECT_FALSE(redo(h)) << bad;
        EXPECT_TRUE(project_text(h) == before) << first_difference(project_text(h), before);
        EXPECT_EQ(history(h), (UndoHistory{{step(bad)}, {step(bad)}})) << "both lists kept";
    }
}

// Frames as a user makes them: the bracket opens on a press and closes on
// the release, whatever happened in between.
TEST(UndoBracket, AClickThatChangesNothingRecordsNothingAndADragRecordsOneStep) {
    EditorHarness h;
    h.frame();
    h.click_at(ImVec2(700, 300));
    EXPECT_TRUE(history(h).undo.empty());
    EXPECT_FALSE(h.state().pending_snapshot.lock()->has_value());

    const std::string before = project_text(h);
    h.gui().move_mouse(ImVec2(700, 300));
    h.frame();
    h.gui().press();
    h.frame();
    for (int i = 0; i < 5; ++i) {
        // A knob's drag writes a new value every frame.
        h.state().params->swing.set_plain_value(float(10 + i));
        h.gui().move_mouse(ImVec2(700, 300 - float(i)));
        h.frame();
    }
    EXPECT_TRUE(history(h).undo.empty()) << "nothing before the release";
    h.gui().release();
    h.frame();
    ASSERT_EQ(history(h).undo.size(), 1u);
    EXPECT_TRUE(history(h).undo.back().text() == before);
}

TEST(UndoBracket, APressInTheFrameOfAnUndoStartsNoGesture) {
    EditorHarness h;
    edit(h, "one");
    h.frame();
    h.gui().move_mouse(ImVec2(700, 300));
    h.frame();
    h.gui().press();
    h.key_press('Z', {.ctrl = true});
    h.frame();
    EXPECT_EQ(h.state().channel_names->lock()->names[0], "Ch 1") << "undone";
    EXPECT_FALSE(h.state().pending_snapshot.lock()->has_value());
    h.gui().release();
    h.frame();
    EXPECT_TRUE(history(h).undo.empty());
    EXPECT_EQ(history(h).redo.size(), 1u);
}

// A 16-bit mono file of `frames` frames.
void write_wav(const std::filesystem::path& path, std::uint32_t frames) {
    std::string bytes = wav_header(WavSampleFormat::Pcm16, 44100, frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::int16_t value = wav_pcm16(0.25f);
        for (int channel = 0; channel < 2; ++channel) {
            bytes.push_back(char(value & 0xFF));
            bytes.push_back(char((value >> 8) & 0xFF));
        }
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

void set_slot(EditorHarness& h, std::size_t slot, std::optional<std::string> path,
              std::vector<float> markers) {
    SamplePaths& paths = *h.state().params->sample_paths;
    {
        std::lock_guard lock(paths.mutex);
        paths.paths[slot] = std::move(path);
    }
    h.state().slice_markers->lock()->slots[slot] = std::move(markers);
}

std::optional<std::string> slot_path(EditorHarness& h, std::size_t slot) {
    SamplePaths& paths = *h.state().params->sample_paths;
    std::lock_guard lock(paths.mutex);
    return paths.paths[slot];
}

std::vector<AudioCommand> drain(EditorHarness& h) {
    std::vector<AudioCommand> out;
    AudioCommand command;
    while (h.state().command_tx->try_dequeue(command)) out.push_back(command);
    return out;
}

// Two sample files of 300 and 500 frames.
struct TwoSamples {
    TwoSamples() {
        write_wav(first, 300);
        write_wav(second, 500);
    }
    test::TempDir dir;
    std::string first = (dir / "first.wav").string();
    std::string second = (dir / "second.wav").string();
};

TEST(Undo, SliceMarkersAndTheSamplesOfChangedPathsComeBack) {
    TwoSamples samples;
    const std::string& first = samples.first;
    const std::string& second = samples.second;
    EditorHarness h;
    const std::size_t slot = 5;  // channel 3, second noise source
    set_slot(h, slot, first, {0.25f, 0.5f});
    set_slot(h, 0, second, {0.1f});
    begin_gesture(h.state());
    set_slot(h, slot, second, {0.75f});
    set_slot(h, 0, second, {0.2f});  // same path: nothing to reload
    end_gesture(h.state());
    drain(h);

    ASSERT_TRUE(undo(h));
    EXPECT_EQ(slot_path(h, slot), first);
    EXPECT_EQ(h.state().slice_markers->lock()->slots[slot], (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(h.state().slice_markers->lock()->slots[0], (std::vector<float>{0.1f}));
    std::vector<AudioCommand> sent = drain(h);
    ASSERT_EQ(sent.size(), 1u) << "only the changed slot is loaded";
    EXPECT_EQ(sent[0].channel, 2u);
    EXPECT_EQ(sent[0].slot, 1u);
    EXPECT_EQ(sent[0].sample_rate, 44100.f);
    ASSERT_NE(sent[0].sample, nullptr);
    EXPECT_EQ(sent[0].sample->size(), 300u);
    {
        std::lock_guard lock(h.state().sample_overviews->mutex);
        EXPECT_TRUE(h.state().sample_overviews->overviews[slot].has_value());
    }

    // The file of the stored path is gone: the engine keeps what it plays,
    // and so does the path, so a save names the audio that is loaded.
    ASSERT_TRUE(redo(h));
    drain(h);
    std::filesystem::remove(first);
    ASSERT_TRUE(undo(h));
    EXPECT_EQ(slot_path(h, slot), second);
    EXPECT_EQ(h.state().slice_markers->lock()->slots[slot], (std::vector<float>{0.25f, 0.5f}));
    EXPECT_TRUE(drain(h).empty());
}

// Every kind of edit the project takes, each in a gesture of its own,
// through the paths the editor, the engine and the host use: each becomes
// one step that holds the project before it, and undoing them all returns
// to the start (redoing them to the end).
TEST(Undo, EveryKindOfEditInAGestureIsOneStepThatUndoTakesBack) {
    const TwoSamples samples;
    const std::string& first = samples.first;
    const std::string& second = samples.second;
    EditorHarness h;
    EditorState& s = h.state();
    set_slot(h, 3, first, {});
    PluginParams& params = *s.params;
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"a knob through the host's setter",
         [&] { h.setter().set_parameter_normalized(params.channels[2].layer_a.fx.reverb_size, 0.123f); }},
        {"a channel's own parameter set by the host",
         [&] { params.channels[5].comp_ratio.set_plain_value(7.f); }},
        {"layer B", [&] { params.channels[7].layer_b.osc.decay.set_plain_value(345.f); }},
        {"the groove", [&] { params.groove_template.set_index(4); }},
        {"a step", [&] { s.patterns->lock()->patterns[3].channels[1].steps[9].accent = true; }},
        {"a lane written on the audio thread",
         [&] {
             (*s.patterns->try_lock())->patterns[12].channels[6].param_lanes[LaneParam::Pan] =
                 std::vector<float>(64, 0.75f);
         }},
        {"the song", [&] { s.song->lock()->append_chain_entry(4); }},
        {"song automation",
         [&] { s.song->lock()->set_channel_automation(0, 3, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f); }},
        {"the pattern chain", [&] { s.pattern_chain->lock()->push_back(2); }},
        {"a channel name", [&] { rename_channel(h, 4, "Rim"); }},
        {"a sample path", [&] { set_slot(h, 3, second, {}); }},
        {"slice markers", [&] { s.slice_markers->lock()->slots[9] = {0.5f}; }},
    };
    const std::string start = project_text(h);
    std::vector<std::string> texts{start};
    for (const auto& [name, change] : edits) {
        begin_gesture(s);
        change();
        end_gesture(s);
        ASSERT_EQ(history(h).undo.size(), texts.size()) << name;
        EXPECT_TRUE(history(h).undo.back().text() == texts.back()) << name;
        texts.push_back(project_text(h));
        EXPECT_NE(texts.back(), texts[texts.size() - 2]) << name;
    }
    for (std::size_t i = edits.size(); i > 0; --i) {
        ASSERT_TRUE(undo(h));
        EXPECT_TRUE(project_text(h) == texts[i - 1]) << edits[i - 1].first << "\n"
                                                     << first_difference(project_text(h), texts[i - 1]);
    }
    for (std::size_t i = 1; i <= edits.size(); ++i) ASSERT_TRUE(redo(h));
    EXPECT_TRUE(project_text(h) == texts.back()) << first_difference(project_text(h), texts.back());
}

// Edits between gestures (the host, the keyboard, the engine) get no step of
// their own: the next press takes them in, so a click that changes nothing
// after them records nothing, and undoing a later edit keeps them.
TEST(UndoBracket, EditsBetweenGesturesBelongToTheNextPressAndAnEmptyClickStillRecordsNothing) {
    EditorHarness h;
    h.frame();
    h.state().params->swing.set_plain_value(33.f);
    h.state().patterns->lock()->patterns[0].channels[0].steps[0].trigger = true;
    h.click_at(ImVec2(700, 300));
    EXPECT_TRUE(history(h).undo.empty());

    const std::string with_background = project_text(h);
    edit(h, "after");
    ASSERT_TRUE(undo(h));
    EXPECT_TRUE(project_text(h) == with_background) << first_difference(project_text(h), with_background);
}

// The pattern editor holds its set every frame it draws; a click on a step
// there is still a step of the history.
TEST(UndoBracket, AStepSwitchedOnInThePatternEditorIsUndone) {
    EditorHarness h;
    *h.state().patterns->lock() = PatternSet{};
    h.frame(3);
    const WidgetRecord& cell = h.widget("step 3");
    h.click_at(ImVec2(cell.min.x + (cell.max.x - cell.min.x) * 0.25f, cell.min.y + 12.f));
    ASSERT_TRUE(h.state().patterns->lock()->patterns[0].channels[0].steps[2].trigger);
    ASSERT_EQ(history(h).undo.size(), 1u);
    h.frame(3);
    ASSERT_TRUE(undo(h));
    EXPECT_FALSE(h.state().patterns->lock()->patterns[0].channels[0].steps[2].trigger);
}

// A take runs while REC is armed and the sequencer runs. What changes in it,
// the engine's recording and the user's gestures alike, is one step, taken
// when the user next acts after it ended (so what the engine hands in late
// is in it); an undo in the middle takes back the take so far, and the
// recording goes on from the project put back.
TEST(UndoTake, EverythingWhileRecordingIsOneStepAndAnUndoInsideTakesBackTheTakeSoFar) {
    EditorHarness h;
    EditorState& s = h.state();
    edit(h, "before");
    const std::string before_take = project_text(h);
    const auto run = [&](bool on) {
        s.params->seq_run.set_plain_value(on ? 1.f : 0.f);
        follow_take(s);
    };
    s.recording->store(true);
    run(true);
    edit(h, "in the take");
    s.song->lock()->append_chain_entry(3);  // as the song worker writes
    run(false);
    s.song->lock()->append_chain_entry(4);  // handed in after the stop
    EXPECT_EQ(history(h).undo.size(), 1u) << "no step before the user acts again";
    const std::string after_take = project_text(h);

    begin_gesture(s);
    ASSERT_EQ(history(h).undo.size(), 2u);
    EXPECT_TRUE(history(h).undo.back().text() == before_take);
    end_gesture(s);
    ASSERT_TRUE(undo(h));
    EXPECT_TRUE(project_text(h) == before_take) << first_difference(project_text(h), before_take);
    ASSERT_TRUE(redo(h));
    EXPECT_TRUE(project_text(h) == after_take);

    run(true);
    edit(h, "first half");
    ASSERT_TRUE(undo(h));
    EXPECT_TRUE(project_text(h) == after_take) << "the take so far went back";
    edit(h, "second half");
    run(false);
    s.recording->store(false);
    ASSERT_TRUE(undo(h));
    EXPECT_TRUE(project_text(h) == after_take);
    EXPECT_EQ(h.state().channel_names->lock()->names[0], "in the take");
}

// A gesture still held when a take starts is cut there: what it changed
// before is a step of its own.
TEST(UndoTake, AGestureHeldWhenATakeStartsIsCutThere) {
    EditorHarness h;
    EditorState& s = h.state();
    const std::string start = project_text(h);
    begin_gesture(s);
    rename_channel(h, 0, "held");
    const std::string at_take = project_text(h);
    s.recording->store(true);
    s.params->seq_run.set_plain_value(1.f);
    follow_take(s);
    rename_channel(h, 0, "in the take");
    end_gesture(s);
    s.params->seq_run.set_plain_value(0.f);
    follow_take(s);
    ASSERT_TRUE(undo(h));
    EXPECT_TRUE(project_text(h) == at_take);
    ASSERT_TRUE(undo(h));
    EXPECT_TRUE(project_text(h) == start);
}

// Ctrl+Z undoes the last thing the user did, through the editor's input path.

void ctrl_key(EditorHarness& h, char key) {
    h.key_press(key, {.ctrl = true});
    h.frame();
}

// A number typed into a drag field: Ctrl+click, the digits, Enter.
void type_into(EditorHarness& h, std::string_view field, std::string_view text) {
    h.ctrl_click(field);
    h.type_keys(text);
    h.key_press(test::key_code(ImGuiKey_Enter));
    h.frame(2);
}

std::size_t hits(EditorHarness& h, std::size_t channel) {
    auto set = h.state().patterns->lock();
    std::size_t on = 0;
    for (const Step& step : set->patterns[0].channels[channel].steps) on += step.trigger ? 1 : 0;
    return on;
}

// Groove 25 % typed, then a pass recorded: a mute switched in song mode and
// a hit on channel 5 played from the keyboard. The first Ctrl+Z takes back
// the whole take and only it, the second the groove; redo brings both back.
TEST(UndoThroughTheEditor, ARecordedTakeIsOneStepAfterTheGrooveTypedBeforeIt) {
    EditorHarness h;
    EditorState& s = h.state();
    *s.patterns->lock() = PatternSet{};
    test::play_rolling(h.plugin());
    h.frame();
    h.click("SONG##song_mode");
    h.frame();
    h.click("A##song_add");
    h.click("A##song_add");
    const float groove = s.params->groove_amount.value();
    type_into(h, "##groove_amount", "25");
    ASSERT_FLOAT_EQ(s.params->groove_amount.value(), 25.f);
    const std::string before_take = project_text(h);

    h.click("REC##record");
    h.click("\xE2\x96\xB6##play_stop");  // ▶
    test::play_rolling(h.plugin(), 3);
    h.click("M##ch1");
    test::play_rolling(h.plugin(), 3);
    h.key_press('G');  // channel 5's audition key
    h.frame();
    test::play_rolling(h.plugin(), 3);
    ASSERT_TRUE(test::wait_until([&] { return !s.song->lock()->automation.empty(); }));
    ASSERT_EQ(hits(h, 4), 1u);
    h.click("\xE2\x96\xA0##play_stop");  // ■
    h.click("REC##record");
    const std::string after_take = project_text(h);
    ASSERT_NE(after_take, before_take);

    ctrl_key(h, 'Z');
    EXPECT_TRUE(s.song->lock()->automation.empty());
    EXPECT_EQ(hits(h, 4), 0u);
    EXPECT_FLOAT_EQ(s.params->groove_amount.value(), 25.f) << "the groove is an older step";
    EXPECT_TRUE(project_text(h) == before_take);

    ctrl_key(h, 'Z');
    EXPECT_FLOAT_EQ(s.params->groove_amount.value(), groove);
    EXPECT_EQ(s.song->lock()->patterns.size(), 2u) << "the song's blocks are older still";

    ctrl_key(h, 'Y');
    EXPECT_FLOAT_EQ(s.params->groove_amount.value(), 25.f);
    EXPECT_TRUE(s.song->lock()->automation.empty());
    ctrl_key(h, 'Y');
    EXPECT_TRUE(project_text(h) == after_take);
}

// A hit clicked on step 15 of channel 5, then two edits in the Draw Routing
// panel: a check box clicked and X typed. Each Ctrl+Z takes back one of
// them, newest first, and the hit goes only with the third.
TEST(UndoThroughTheEditor, DrawRoutingEditsAreStepsAndUndoLeavesTheOlderHit) {
    EditorHarness h;
    EditorState& s = h.state();
    *s.patterns->lock() = PatternSet{};
    h.frame();
    h.key_press('5');
    h.frame(2);
    const WidgetRecord cell = h.widget("step 15");
    h.click_at(ImVec2(cell.min.x + (cell.max.x - cell.min.x) * 0.25f, cell.min.y + 12.f));
    ASSERT_EQ(hits(h, 4), 1u);

    s.kalidraw->send(bridge_request::ShowPanel{4});
    ASSERT_TRUE(test::wait_until([&] { return s.kalidraw->latest_status().visible; }));
    h.frame(2);
    h.click("##enabled_4");
    type_into(h, "##zone_x_4", "0.75");
    const auto routing = [&] { return s.draw_config.lock()->channels[4]; };
    ASSERT_TRUE(routing().enabled);
    ASSERT_FLOAT_EQ(routing().zone_x, 0.75f);

    ctrl_key(h, 'Z');
    EXPECT_FLOAT_EQ(routing().zone_x, 0.5f);
    EXPECT_TRUE(routing().enabled);
    EXPECT_EQ(hits(h, 4), 1u);
    ctrl_key(h, 'Z');
    EXPECT_FALSE(routing().enabled);
    EXPECT_EQ(hits(h, 4), 1u);
    ctrl_key(h, 'Z');
    EXPECT_EQ(hits(h, 4), 0u);

    for (int i = 0; i < 3; ++i) ctrl_key(h, 'Y');
    EXPECT_EQ(hits(h, 4), 1u);
    EXPECT_TRUE(routing().enabled);
    EXPECT_FLOAT_EQ(routing().zone_x, 0.75f);
}

}  // namespace
}  // namespace varek::undo_test
