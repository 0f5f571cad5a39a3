/*
 * Checks at compile time that the shell's key codes follow ImGui's ImGuiKey_ order, then fills
 * io.KeyMap so that ImGui finds its own keys among the codes the shell sets in io.KeysDown.
 */
#include "framework/gui/editor_keys.h"

#include <imgui.h>

namespace varek {

// Pins Tab, Space and keypad Enter, and F1 right after ImGuiKey_COUNT. If ImGui's enum moves, the
// build stops instead of keys quietly landing on the wrong codes.
static_assert(EDITOR_KEY_TAB == 256 + ImGuiKey_Tab && EDITOR_KEY_SPACE == 256 + ImGuiKey_Space &&
                  EDITOR_KEY_KEYPAD_ENTER == 256 + ImGuiKey_KeyPadEnter &&
                  EDITOR_KEY_F1 == 256 + ImGuiKey_COUNT,
              "named keys follow ImGui's order");

void set_imgui_key_map(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = EDITOR_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = EDITOR_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = EDITOR_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = EDITOR_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = EDITOR_KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = EDITOR_KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = EDITOR_KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = EDITOR_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = EDITOR_KEY_END;
    io.KeyMap[ImGuiKey_Insert] = EDITOR_KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = EDITOR_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = EDITOR_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = EDITOR_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = EDITOR_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = EDITOR_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = EDITOR_KEY_KEYPAD_ENTER;
    // Letters map to their upper-case codes, as the shell records them. For example, Ctrl+C in a
    // text field reads io.KeysDown['C'], which is 67.
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
}

}  // namespace varek
