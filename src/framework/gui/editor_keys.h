#pragma once
// The shell's key codes: the indices of io.KeysDown that the window shell
// sets, and EditorKeyEvent::key. Keys that type a printable ASCII character
// other than the space bar use that character's code, letters upper case
// ('A', '7', '-', '['); ImGui's own named keys are 256 plus their place in
// ImGuiKey_ (Tab 256 .. keypad Enter 271, as the headless test harness
// numbers them); every other key comes after ImGuiKey_COUNT. ImGui finds its
// keys (Tab, arrows, Ctrl+A/C/V/X/Y/Z for text fields) through io.KeyMap,
// which set_imgui_key_map fills.

struct ImGuiIO;

namespace varek {

enum EditorKey : int {
    EDITOR_KEY_NONE = 0,
    EDITOR_KEY_TAB = 256,  // ImGuiKey_Tab
    EDITOR_KEY_LEFT,
    EDITOR_KEY_RIGHT,
    EDITOR_KEY_UP,
    EDITOR_KEY_DOWN,
    EDITOR_KEY_PAGE_UP,
    EDITOR_KEY_PAGE_DOWN,
    EDITOR_KEY_HOME,
    EDITOR_KEY_END,
    EDITOR_KEY_INSERT,
    EDITOR_KEY_DELETE,
    EDITOR_KEY_BACKSPACE,
    EDITOR_KEY_SPACE,
    EDITOR_KEY_ENTER,
    EDITOR_KEY_ESCAPE,
    EDITOR_KEY_KEYPAD_ENTER,  // ImGuiKey_KeyPadEnter
    // ImGuiKey_A .. ImGuiKey_Z take 272 .. 277 in the headless numbering;
    // here they are their letters.
    EDITOR_KEY_F1 = 256 + 22,  // F1 .. F12 follow in order
    EDITOR_KEY_F12 = EDITOR_KEY_F1 + 11,
    EDITOR_KEY_KEYPAD_0,  // keypad 0 .. 9 follow in order
    EDITOR_KEY_KEYPAD_9 = EDITOR_KEY_KEYPAD_0 + 9,
    EDITOR_KEY_KEYPAD_DECIMAL,
    EDITOR_KEY_KEYPAD_DIVIDE,
    EDITOR_KEY_KEYPAD_MULTIPLY,
    EDITOR_KEY_KEYPAD_SUBTRACT,
    EDITOR_KEY_KEYPAD_ADD,
    EDITOR_KEY_LEFT_CTRL,
    EDITOR_KEY_RIGHT_CTRL,
    EDITOR_KEY_LEFT_SHIFT,
    EDITOR_KEY_RIGHT_SHIFT,
    EDITOR_KEY_LEFT_ALT,
    EDITOR_KEY_RIGHT_ALT,
    EDITOR_KEY_LEFT_SUPER,
    EDITOR_KEY_RIGHT_SUPER,
    EDITOR_KEY_MENU,
    EDITOR_KEY_CAPS_LOCK,
    EDITOR_KEY_COUNT,
};
static_assert(EDITOR_KEY_COUNT <= 512, "io.KeysDown holds 512 keys");

// Any thread. Fills io.KeyMap with the codes above.
void set_imgui_key_map(ImGuiIO& io);

}  // namespace varek
