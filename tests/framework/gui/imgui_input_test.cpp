/*
 * Tests for feed_imgui_input. Each test gets a fresh ImGui context with the editor key map
 * applied, and a shortcut handler that records every EditorKeyEvent and returns `consume` to say
 * whether the editor took the key. A test builds one frame of ShellInput events, feeds it at a
 * given scale, and then reads ImGuiIO: the pointer position, button state, KeysDown, the modifier
 * flags and the queue of typed characters. Each feed call gets its own vector, so one frame's
 * events never mix with the next.
 */
#include "framework/gui/imgui_input.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <vector>

#include "framework/gui/editor_keys.h"

namespace varek {
namespace {

class ImGuiIoTest : public ::testing::Test {
protected:
    ImGuiIoTest() : context_(ImGui::CreateContext()) {
        // A null IniFilename keeps ImGui from reading or writing a settings file, so tests do not
        // depend on disk state.
        ImGui::GetIO().IniFilename = nullptr;
        set_imgui_key_map(ImGui::GetIO());
    }
    ~ImGuiIoTest() override { ImGui::DestroyContext(context_); }

    ImGuiIO& io() { return ImGui::GetIO(); }
    std::vector<EditorKeyEvent> seen;
    // This is the handler's return value. Tests flip it between feeds to choose whether the editor
    // consumes the next key.
    bool consume = false;
    // The lambda captures `this`, so it must not outlive the fixture. Every key the feed offers is
    // appended to `seen` before the answer is given.
    ShortcutHandler handler() {
        return [this](const EditorKeyEvent& key) {
            seen.push_back(key);
            return consume;
        };
    }
    // Copies the characters ImGui has queued for text input. Tests clear that queue with resize(0)
    // when one feed's characters must not carry into the next check.
    std::vector<ImWchar> typed() {
        return {io().InputQueueCharacters.begin(), io().InputQueueCharacters.end()};
    }

private:
    ImGuiContext* context_;
};

// A key press with ctrl held whose text is a control character below 0x20, as a shell reports it
// for a ctrl chord.
ShellInput ctrl_key(int key, bool shift = false) {
    ShellInput event = ShellInput::key_event(key, true, "\x1a");
    event.ctrl = true;
    event.shift = shift;
    return event;
}

TEST_F(ImGuiIoTest, PointerPositionsArePointsAndButtonsAreState) {
    const std::vector<ShellInput> frame = {ShellInput::move(100, 50),
                                           ShellInput::button_event(true, 1, 200, 80)};
    // With a scale of 2, pixels become points by halving. The pointer ends at the button event's
    // place, not the earlier move: (200, 80) / 2 = (100, 40).
    feed_imgui_input(io(), frame, 2.f, handler());
    EXPECT_FLOAT_EQ(io().MousePos.x, 100.f);
    EXPECT_FLOAT_EQ(io().MousePos.y, 40.f);
    EXPECT_TRUE(io().MouseDown[1]);
    EXPECT_FALSE(io().MouseDown[0]);
}

TEST_F(ImGuiIoTest, TheEditorSeesEveryKeyFirstAndWhatItConsumesNeverReachesImGui) {
    consume = true;
    const std::vector<ShellInput> consumed = {ShellInput::key_event(EDITOR_KEY_SPACE, true, " ")};
    feed_imgui_input(io(), consumed, 1.f, handler());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key, EDITOR_KEY_SPACE);
    EXPECT_EQ(seen[0].text, " ");
    // A consumed press is not marked down and its text is not queued, so a text field cannot act
    // on it.
    EXPECT_FALSE(io().KeysDown[EDITOR_KEY_SPACE]);
    EXPECT_TRUE(typed().empty());

    consume = false;
    const std::vector<ShellInput> typed_key = {ShellInput::key_event('A', true, "ä")};
    feed_imgui_input(io(), typed_key, 1.f, handler());
    EXPECT_TRUE(io().KeysDown['A']);
    // The typed character comes from the event's UTF-8 text, not its key code: 'A' is held down,
    // but "ä" (U+00E4) is what gets typed.
    EXPECT_EQ(typed(), std::vector<ImWchar>{0xE4});

    // A release lifts the key even when the editor consumes it.
    consume = true;
    const std::vector<ShellInput> release = {ShellInput::key_event('A', false)};
    feed_imgui_input(io(), release, 1.f, handler());
    // A release is applied even when consumed, so a key the editor later takes cannot stay stuck
    // down in ImGui.
    EXPECT_FALSE(io().KeysDown['A']);
}

TEST_F(ImGuiIoTest, UndoAndRedoKeysNeverReachATextFieldEvenUnconsumed) {
    consume = false;
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y each reach the handler but never ImGui, even though the
    // handler does not consume them.
    for (const auto& key : {ctrl_key('Z'), ctrl_key('Z', true), ctrl_key('Y')}) {
        io().InputQueueCharacters.resize(0);
        const std::vector<ShellInput> frame = {key};
        feed_imgui_input(io(), frame, 1.f, handler());
        EXPECT_FALSE(io().KeysDown[key.key]) << char(key.key);
        EXPECT_TRUE(typed().empty());
    }
    // Each of the three chords was offered to the editor once.
    EXPECT_EQ(seen.size(), 3u);
    // Copy and paste are ImGui's (for text fields); control characters never type.
    const std::vector<ShellInput> copy = {ctrl_key('C')};
    feed_imgui_input(io(), copy, 1.f, handler());
    // Ctrl+C does reach ImGui as a key with KeyCtrl set, but its control-character text is still
    // not queued.
    EXPECT_TRUE(io().KeysDown['C']);
    EXPECT_TRUE(io().KeyCtrl);
    EXPECT_TRUE(typed().empty());
}

TEST_F(ImGuiIoTest, LosingTheKeyboardLiftsEveryKey) {
    const std::vector<ShellInput> press = {ShellInput::key_event(EDITOR_KEY_LEFT_SHIFT, true),
                                           ShellInput::key_event('Q', true, "Q")};
    feed_imgui_input(io(), press, 1.f, handler());
    // A default ShellInput with only its kind set to FocusLost.
    ShellInput lost;
    lost.kind = ShellInput::Kind::FocusLost;
    const std::vector<ShellInput> frame = {lost};
    feed_imgui_input(io(), frame, 1.f, handler());
    EXPECT_FALSE(io().KeysDown['Q']);
    EXPECT_FALSE(io().KeysDown[EDITOR_KEY_LEFT_SHIFT]);
    // Losing focus clears the modifier flag as well as every held key in KeysDown.
    EXPECT_FALSE(io().KeyShift);
}

}  // namespace
}  // namespace varek
