/*
 * Checks that editor_key_for_keysym turns X11 key symbols into the editor's key codes: letters
 * become their upper-case character, digits and punctuation their own character, named keys their
 * EDITOR_KEY_ constant, and keys outside the table EDITOR_KEY_NONE.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "framework/gui/editor_keys.h"
#include "framework/gui/x11_input.h"

namespace varek {
namespace {

TEST(X11Keys, KeySymbolsMapToTheShellsKeyTable) {
    const struct {
        unsigned long keysym;
        int key;
    } cases[] = {
        {XK_a, 'A'},
        {XK_z, 'Z'},
        {XK_7, '7'},
        {XK_minus, '-'},
        {XK_bracketleft, '['},
        {XK_space, EDITOR_KEY_SPACE},
        {XK_Return, EDITOR_KEY_ENTER},
        {XK_KP_Enter, EDITOR_KEY_KEYPAD_ENTER},
        {XK_Escape, EDITOR_KEY_ESCAPE},
        {XK_BackSpace, EDITOR_KEY_BACKSPACE},
        {XK_Tab, EDITOR_KEY_TAB},
        {XK_ISO_Left_Tab, EDITOR_KEY_TAB},
        {XK_Left, EDITOR_KEY_LEFT},
        {XK_Page_Down, EDITOR_KEY_PAGE_DOWN},
        {XK_F1, EDITOR_KEY_F1},
        {XK_F12, EDITOR_KEY_F12},
        // The keypad's digits, with Num Lock on and off.
        {XK_KP_3, EDITOR_KEY_KEYPAD_0 + 3},
        {XK_KP_Page_Down, EDITOR_KEY_KEYPAD_0 + 3},
        {XK_KP_Insert, EDITOR_KEY_KEYPAD_0},
        {XK_KP_Add, EDITOR_KEY_KEYPAD_ADD},
        {XK_Control_R, EDITOR_KEY_RIGHT_CTRL},
        {XK_Shift_L, EDITOR_KEY_LEFT_SHIFT},
        // Keys outside the table type text only.
        {XK_eacute, EDITOR_KEY_NONE},
        {XK_Print, EDITOR_KEY_NONE},
    };
    // The keysym is streamed in hex into each failure so that a wrong case can be found by its
    // value in X11/keysym.h.
    for (const auto& c : cases) EXPECT_EQ(editor_key_for_keysym(c.keysym), c.key) << std::hex << c.keysym;
}

}  // namespace
}  // namespace varek
