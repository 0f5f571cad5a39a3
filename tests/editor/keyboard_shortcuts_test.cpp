// The editor's global keys: the decisions over one frame's presses, and the
// same keys sent through the editor as the window shell sends them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/frame_selection.h"
#include "editor/shortcuts/keyboard_shortcuts.h"
#include "editor/shortcuts/shortcut_keys.h"
#include "editor/undo/undo_steps.h"
#include "framework/gui/editor_keys.h"
#include "support/editor/editor_harness.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

using test::EditorHarness;

// Fields go in the order key, ctrl, shift, alt; with the defaults this is a bare key press.
ShortcutPress press(int key, bool ctrl = false, bool shift = false, bool alt = false) {
    return {key, ctrl, shift, alt};
}

// Each case is one frame's key presses and typed texts, plus Shift's state at planning time and
// whether a text field has focus; expected channels are zero-based, so Ctrl+3 expects a mute of
// channel 2.
TEST(ShortcutKeys, EachFramesPressesMakeOnePlan) {
    struct Case {
        const char* what;
        std::vector<ShortcutPress> presses;
        std::vector<std::string> texts;
        // Shift as held now is passed apart from each press's own flag: a typed "!" with Shift
        // held launches clip 0 with no key press at all, and the same text without Shift does
        // nothing.
        bool shift_now;
        // With focus, digits and audition keys plan nothing, while Ctrl+Z still plans an undo.
        bool focus;
        // Expected: channel of each action, -1 for none.
        int mute, solo, select, clip, audition;
        // Ctrl+Z with Shift held now is expected as a redo, not an undo; both flags can be set in
        // the same frame.
        bool undo, redo;
    };
    const Case cases[] = {
        {"Ctrl+3", {press('3', true)}, {}, false, false, 2, -1, -1, -1, -1, false, false},
        {"Ctrl+Shift+3", {press('3', true, true)}, {}, true, false, 2, -1, -1, -1, -1, false, false},
        {"Alt+5", {press('5', false, false, true)}, {}, false, false, -1, 4, -1, -1, -1, false, false},
        {"Alt+Shift+5", {press('5', false, true, true)}, {}, true, false, -1, 4, -1, -1, -1, false, false},
        {"2", {press('2')}, {}, false, false, -1, -1, 1, -1, -1, false, false},
        {"Shift+2", {press('2', false, true)}, {"@"}, true, false, -1, -1, -1, 1, -1, false, false},
        {"typed ! alone, Shift held", {}, {"!"}, true, false, -1, -1, -1, 0, -1, false, false},
        {"typed ! without Shift", {}, {"!"}, false, false, -1, -1, -1, -1, -1, false, false},
        {"Ctrl+S", {press('S', true)}, {}, false, false, -1, -1, -1, -1, 1, false, false},
        {"K", {press('K')}, {"k"}, false, false, -1, -1, -1, -1, 7, false, false},
        {"9 is no channel", {press('9')}, {}, false, false, -1, -1, -1, -1, -1, false, false},
        {"Ctrl+Z", {press('Z', true)}, {}, false, false, -1, -1, -1, -1, -1, true, false},
        {"Ctrl+Z, Shift held now",
         {press('Z', true, true)},
         {},
         true,
         false,
         -1,
         -1,
         -1,
         -1,
         -1,
         false,
         true},
        {"Ctrl+Y", {press('Y', true, true)}, {}, true, false, -1, -1, -1, -1, -1, false, true},
        {"Ctrl+Z and Ctrl+Y",
         {press('Z', true), press('Y', true)},
         {},
         false,
         false,
         -1,
         -1,
         -1,
         -1,
         -1,
         true,
         true},
        {"focus: digits type",
         {press('3'), press('3', true), press('D')},
         {"3"},
         false,
         true,
         -1,
         -1,
         -1,
         -1,
         -1,
         false,
         false},
        {"focus: undo still", {press('Z', true)}, {}, false, true, -1, -1, -1, -1, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `plan_shortcuts` takes the keys by reference, and the taking test shows that it removes
        // the presses it uses.
        FrameKeys keys{c.presses, c.texts, c.focus};
        const ShortcutPlan plan = plan_shortcuts(keys, c.shift_now);
        // The flag at index `channel` must be true and every other flag false; a channel of -1
        // matches no index, so it demands all false.
        const auto only = [](const std::array<bool, SHORTCUT_CHANNELS>& flags, int channel) {
            for (std::size_t i = 0; i < SHORTCUT_CHANNELS; ++i) {
                if (flags[i] != (int(i) == channel)) return false;
            }
            return true;
        };
        EXPECT_TRUE(only(plan.toggle_mute, c.mute));
        EXPECT_TRUE(only(plan.toggle_solo, c.solo));
        EXPECT_TRUE(only(plan.launch_clip, c.clip));
        EXPECT_TRUE(only(plan.audition, c.audition));
        // The selection is a single index, -1 for none, not a flag per channel.
        EXPECT_EQ(plan.select_channel, c.select);
        EXPECT_EQ(plan.undo, c.undo);
        EXPECT_EQ(plan.redo, c.redo);
    }
}

// Two Ctrl+1 presses are both taken and toggle mute once; the plain 1 would select channel 0, but
// that channel already had a shortcut this frame, so it stays in `presses`.
TEST(ShortcutKeys, TakingRemovesEveryMatchingPressAndActsOnce) {
    FrameKeys keys{{press('1', true), press('1', true), press('1')}, {}, false};
    const ShortcutPlan plan = plan_shortcuts(keys, false);
    EXPECT_TRUE(plan.toggle_mute[0]);
    EXPECT_EQ(plan.select_channel, -1) << "one shortcut per channel and frame";
    EXPECT_EQ(keys.presses.size(), 1u) << "the plain 1 was not taken";

    // Shift+1 arrives as the key and as the typed "!": one launch, and the
    // text is left for no one else.
    FrameKeys shifted{{press('1', false, true)}, {"!"}, false};
    // The Shift+1 press and its typed "!" give one launch on channel 0, and the press is removed
    // too.
    EXPECT_TRUE(plan_shortcuts(shifted, true).launch_clip[0]);
    EXPECT_TRUE(shifted.presses.empty());
}

// An enabled channel's queue goes 0 to 2 and 2 to 0, leaving 1 as it is; a disabled channel's goes
// 0 to 1 and 1 to 0, leaving 2.
TEST(ShortcutKeys, ClipLaunchesCycleTheQueuedSwitch) {
    // enabled, queued before, after
    const int cases[][3] = {{1, 0, 2}, {1, 2, 0}, {1, 1, 1}, {0, 0, 1}, {0, 1, 0}, {0, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(next_clip_queue(c[0] != 0, std::uint8_t(c[1])), c[2]) << c[0] << " " << c[1];
    }
}

// The second argument is focus: digits, even with Ctrl+Shift, are kept from widgets only without
// focus; A and 9 never are; Ctrl+Z and Ctrl+Y are kept even with focus.
TEST(ShortcutKeys, TheShellKeepsDigitsAndUndoKeysFromWidgetsButNotAuditions) {
    EXPECT_TRUE(shortcut_consumes(press('4'), false));
    EXPECT_TRUE(shortcut_consumes(press('4', true, true), false));
    EXPECT_FALSE(shortcut_consumes(press('4'), true));
    EXPECT_FALSE(shortcut_consumes(press('A'), false));
    EXPECT_FALSE(shortcut_consumes(press('9'), false));
    EXPECT_TRUE(shortcut_consumes(press('Z', true), true));
    EXPECT_TRUE(shortcut_consumes(press('Y', true), true));
}

// The zero-based selection as the last frame stored it in GUI memory.
std::size_t selected_channel(EditorHarness& h) {
    return read_frame_selection(h.memory()).channel;
}

TEST(KeyboardShortcuts, KeysThroughTheEditorChangeTheChannels) {
    EditorHarness h;
    h.frame();
    auto& mute = *h.state().channel_mute;
    auto& queued = *h.state().channel_queued;

    // `key_press` returns whether the shell kept the key from the widgets; the shortcut itself
    // acts only on the next frame, so each press is followed by `h.frame()`.
    EXPECT_TRUE(h.key_press('3', {.ctrl = true}));
    h.frame();
    EXPECT_TRUE(mute[2].load());
    EXPECT_EQ(selected_channel(h), 0u) << "the selection stays";
    // Adding Shift still toggles mute, here back to off.
    h.key_press('3', {.ctrl = true, .shift = true});
    h.frame();
    EXPECT_FALSE(mute[2].load());

    h.key_press('5', {.alt = true});
    h.frame();
    EXPECT_TRUE((*h.state().channel_solo)[4].load());

    h.key_press('2', {}, "2");
    h.frame();
    EXPECT_EQ(selected_channel(h), 1u);

    (*h.state().channel_enabled)[1].store(false);
    // Channel 1 is disabled, so Shift+2 takes its queue from 0 to 1 and leaves the selection at 1.
    h.key_press('2', {.shift = true}, "@");
    h.frame();
    EXPECT_EQ(selected_channel(h), 1u);
    EXPECT_EQ(queued[1].load(), 1) << "a stopped channel queues its start";
    (*h.state().channel_enabled)[0].store(true);
    // Channel 0 is enabled: its queue goes from 0 to 2, and a second step would have taken it back
    // to 0.
    h.key_press('1', {.shift = true}, "!");
    h.frame();
    EXPECT_EQ(queued[0].load(), 2) << "launched once, not twice";

    // Mute of channel 0 was off; the two presses in one frame toggle it once, so it ends on.
    h.key_press('1', {.ctrl = true});
    h.key_press('1', {.ctrl = true});
    h.frame();
    EXPECT_TRUE(mute[0].load()) << "two presses in one frame toggle once";
}

TEST(KeyboardShortcuts, AnAuditionKeyTriggersItsChannelAndStillReachesImGui) {
    EditorHarness h;
    h.frame();
    AudioCommand drained;
    // The queue is drained first, so only commands caused by this press are counted.
    while (h.state().command_tx->try_dequeue(drained)) {
    }
    h.state().recording->store(true);
    // Ctrl+S is an audition key: the shell does not keep it, so `key_press` returns false and
    // ImGui still gets it.
    EXPECT_FALSE(h.key_press('S', {.ctrl = true}));
    h.frame();
    AudioCommand command;
    // Exactly one command follows, for channel 1 slot 0, carrying the recording flag and no
    // sample.
    ASSERT_TRUE(h.state().command_tx->try_dequeue(command));
    EXPECT_EQ(command.channel, 1u);
    EXPECT_EQ(command.slot, 0u);
    EXPECT_EQ(command.sample_rate, 0.f);
    EXPECT_EQ(command.sample, nullptr);
    EXPECT_TRUE(command.record);
    EXPECT_FALSE(h.state().command_tx->try_dequeue(command));
}

// A field of the editor with the frame's shortcuts before it, as the frame
// update runs them.
TEST(KeyboardShortcuts, AFocusedFieldGetsDigitsAndCtrlZStillUndoesTheProject) {
    EditorHarness h;
    // The rename inside one gesture is what the later Ctrl+Z takes back.
    begin_gesture(h.state());
    h.state().channel_names->lock()->names[3] = "Snare";
    end_gesture(h.state());

    std::string field = "Ch";
    std::size_t channel = 0;
    // The body runs the shortcuts before the text field, as the frame update does; `channel` is
    // the selection they may change.
    const auto body = h.panel_body([&](EditorContext& ui) {
        keyboard_shortcuts(ui, h.state(), h.setter(), channel);
        widget::input_text("Name", field);
    });
    h.gui().frame(body);
    h.gui().click("Name", body);

    // With the field focused, the digit is not kept: it goes into the field and selects no
    // channel.
    EXPECT_FALSE(h.key_press('3', {}, "3"));
    h.gui().frame(body);
    EXPECT_EQ(field, "Ch3");
    EXPECT_EQ(channel, 0u);
    EXPECT_FALSE(h.key_press('D', {}, "d")) << "an audition key types too";
    h.gui().frame(body);
    EXPECT_EQ(field, "Ch3d");

    // Ctrl+Z is kept even with focus; it undoes the project's rename to "Ch 4" and leaves the
    // field's text alone.
    EXPECT_TRUE(h.key_press('Z', {.ctrl = true}));
    h.gui().frame(body);
    EXPECT_EQ(h.state().channel_names->lock()->names[3], "Ch 4") << "the project was undone";
    EXPECT_EQ(field, "Ch3d") << "the field was not";
    AudioCommand command;
    EXPECT_FALSE(h.state().command_tx->try_dequeue(command)) << "no audition while typing";
}

// The pattern editor's Steps field takes a typed number after a Ctrl+click
// or a double-click: the digits are the field's, never the channel keys.
TEST(KeyboardShortcuts, DigitsTypedIntoANumberFieldTakeThereAndSelectNoChannel) {
    EditorHarness h;
    h.frame();
    // Reads pattern 0 channel 0's length fresh on each call.
    const auto length = [&] { return h.state().patterns->lock()->patterns[0].channels[0].length; };
    ASSERT_EQ(length(), 16u);
    // Ctrl is held only for the click that turns Steps into a text field.
    h.gui().set_modifiers(true, false, false);
    h.click("##steps");
    h.gui().set_modifiers(false, false, false);
    h.frame();
    ASSERT_TRUE(widget::text_field_has_keyboard());

    EXPECT_FALSE(h.key_press('3', {}, "3"));
    h.frame();
    EXPECT_FALSE(h.key_press('2', {}, "2"));
    h.frame();
    EXPECT_FALSE(h.key_press('D', {}, "d")) << "no audition either";
    h.frame();
    // Enter commits the typed 32; two frames pass before the length is read.
    h.key_press(test::key_code(ImGuiKey_Enter));
    h.frame(2);
    EXPECT_EQ(length(), 32u);
    EXPECT_EQ(selected_channel(h), 0u);
    AudioCommand command;
    while (h.state().command_tx->try_dequeue(command)) EXPECT_NE(command.sample, nullptr) << "an audition";

    // Out of the field, a digit selects its channel again; a number past
    // the range is held to it.
    h.key_press('2', {}, "2");
    h.frame();
    // Out of the field, the plain 2 selects channel 1 again.
    EXPECT_EQ(selected_channel(h), 1u);
    h.gui().set_modifiers(true, false, false);
    h.click("##steps");
    h.gui().set_modifiers(false, false, false);
    // Typing 99 into channel 1's Steps field is held to 64.
    for (const char digit : {'9', '9'}) {
        h.key_press(digit, {}, std::string(1, digit));
        h.frame();
    }
    h.key_press(test::key_code(ImGuiKey_Enter));
    h.frame(2);
    EXPECT_EQ(h.state().patterns->lock()->patterns[0].channels[1].length, 64u);
}

// A knob takes no typing. The digits typed after the double-click or
// Ctrl+click that types into a number field were meant for it, so they
// select no channel, until the pointer is pressed again or another key comes.
TEST(KeyboardShortcuts, DigitsAfterACtrlClickOnTheTempoKnobSelectNoChannel) {
    EditorHarness h;
    h.frame();
    const float tempo = h.state().params->tempo.value();
    // `type_keys` reports for each key whether it was kept; every key here must be kept so that
    // none reaches a widget.
    const auto type = [&](std::string_view keys) {
        for (const bool kept : h.type_keys(keys)) EXPECT_TRUE(kept) << keys << " goes nowhere";
    };

    h.ctrl_click("Tempo");
    type("96");
    EXPECT_EQ(selected_channel(h), 0u);
    type("2.5");
    // Backspace counts as a number key, so it does not end the typing after the Ctrl+click.
    h.key_press(test::key_code(ImGuiKey_Backspace));
    h.frame();
    type("7");
    EXPECT_EQ(selected_channel(h), 0u);
    // The knob's value is unchanged, and the setter saw no call for it.
    EXPECT_EQ(h.state().params->tempo.value(), tempo) << "the knob takes no typing either";
    EXPECT_EQ(h.setter().calls_for(h.state().params->tempo).size(), 0u);

    // Enter (like any key that types no number) ends it; the next digit is
    // a channel key again.
    h.key_press(test::key_code(ImGuiKey_Enter));
    // Enter types no number, so it ends the state; the next 3 selects channel 2.
    h.frame();
    h.key_press('3', {}, "3");
    h.frame();
    EXPECT_EQ(selected_channel(h), 2u);

    // A double-click on a knob refuses typing too; the next press of the
    // pointer, on a field that was not made a text field, ends it.
    h.click("Swing");
    // Two clicks on Swing make a double-click, which refuses typing the same way.
    h.click("Swing");
    h.frame();
    type("5");
    EXPECT_EQ(selected_channel(h), 2u);
    // A single click on Steps does not make it a text field; this press of the pointer ends the
    // state, and 5 then selects channel 4.
    h.click("##steps");
    h.frame();
    h.key_press('5', {}, "5");
    h.frame();
    EXPECT_EQ(selected_channel(h), 4u);
}

// Digits, '.', ',', '-', keypad digits, the keypad decimal and Backspace type a number; a digit
// with Ctrl, Shift or Alt does not, nor do A, Enter or Space.
TEST(ShortcutKeys, TheKeysOfANumberAreDigitsSignsPointsAndBackspace) {
    const int number_keys[] = {
        '0', '7', '.', ',', '-', EDITOR_KEY_KEYPAD_0 + 6, EDITOR_KEY_KEYPAD_DECIMAL, EDITOR_KEY_BACKSPACE};
    for (const int key : number_keys) EXPECT_TRUE(types_a_number(press(key))) << key;
    for (const ShortcutPress p : {press('1', true), press('1', false, true), press('1', false, false, true),
                                  press('A'), press(EDITOR_KEY_ENTER), press(EDITOR_KEY_SPACE)})
        EXPECT_FALSE(types_a_number(p)) << p.key;
}

}  // namespace
}  // namespace varek
