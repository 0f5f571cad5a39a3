/*
 * Turns one window's X events into ShellInput entries on a ShellInputQueue. The key code comes
 * from editor_key_for_keysym on the unshifted keysym. The typed text comes separately: from the
 * input context when the constructor could open one, otherwise from XLookupString as Latin-1
 * converted to UTF-8. keys_down_ holds the keys pressed since the last FocusOut and marks repeats,
 * which relies on the detectable auto-repeat set in the constructor. Every pointer and key event
 * also carries the modifier state after it, through set_modifiers.
 */
#include "framework/gui/x11_input.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "framework/gui/editor_keys.h"

namespace varek {

namespace {

struct KeysymKey {
    unsigned long keysym;
    int key;
};

// Searched linearly after the range checks in editor_key_for_keysym. Some keysyms share a key: Tab
// and ISO_Left_Tab (what Shift+Tab produces), Alt and Meta, and KP_Decimal and KP_Delete.
constexpr KeysymKey SPECIAL_KEYS[] = {
    {XK_Tab, EDITOR_KEY_TAB},
    {XK_ISO_Left_Tab, EDITOR_KEY_TAB},
    {XK_Left, EDITOR_KEY_LEFT},
    {XK_Right, EDITOR_KEY_RIGHT},
    {XK_Up, EDITOR_KEY_UP},
    {XK_Down, EDITOR_KEY_DOWN},
    {XK_Page_Up, EDITOR_KEY_PAGE_UP},
    {XK_Page_Down, EDITOR_KEY_PAGE_DOWN},
    {XK_Home, EDITOR_KEY_HOME},
    {XK_End, EDITOR_KEY_END},
    {XK_Insert, EDITOR_KEY_INSERT},
    {XK_Delete, EDITOR_KEY_DELETE},
    {XK_BackSpace, EDITOR_KEY_BACKSPACE},
    {XK_Return, EDITOR_KEY_ENTER},
    {XK_Escape, EDITOR_KEY_ESCAPE},
    {XK_KP_Enter, EDITOR_KEY_KEYPAD_ENTER},
    {XK_KP_Decimal, EDITOR_KEY_KEYPAD_DECIMAL},
    {XK_KP_Delete, EDITOR_KEY_KEYPAD_DECIMAL},
    {XK_KP_Divide, EDITOR_KEY_KEYPAD_DIVIDE},
    {XK_KP_Multiply, EDITOR_KEY_KEYPAD_MULTIPLY},
    {XK_KP_Subtract, EDITOR_KEY_KEYPAD_SUBTRACT},
    {XK_KP_Add, EDITOR_KEY_KEYPAD_ADD},
    // The keypad's digits as the unshifted symbols of their keys (with Num
    // Lock off) and as the digits.
    {XK_KP_Insert, EDITOR_KEY_KEYPAD_0},
    {XK_KP_End, EDITOR_KEY_KEYPAD_0 + 1},
    {XK_KP_Down, EDITOR_KEY_KEYPAD_0 + 2},
    {XK_KP_Page_Down, EDITOR_KEY_KEYPAD_0 + 3},
    {XK_KP_Left, EDITOR_KEY_KEYPAD_0 + 4},
    {XK_KP_Begin, EDITOR_KEY_KEYPAD_0 + 5},
    {XK_KP_Right, EDITOR_KEY_KEYPAD_0 + 6},
    {XK_KP_Home, EDITOR_KEY_KEYPAD_0 + 7},
    {XK_KP_Up, EDITOR_KEY_KEYPAD_0 + 8},
    {XK_KP_Page_Up, EDITOR_KEY_KEYPAD_0 + 9},
    {XK_Control_L, EDITOR_KEY_LEFT_CTRL},
    {XK_Control_R, EDITOR_KEY_RIGHT_CTRL},
    {XK_Shift_L, EDITOR_KEY_LEFT_SHIFT},
    {XK_Shift_R, EDITOR_KEY_RIGHT_SHIFT},
    {XK_Alt_L, EDITOR_KEY_LEFT_ALT},
    {XK_Alt_R, EDITOR_KEY_RIGHT_ALT},
    {XK_Meta_L, EDITOR_KEY_LEFT_ALT},
    {XK_Meta_R, EDITOR_KEY_RIGHT_ALT},
    {XK_Super_L, EDITOR_KEY_LEFT_SUPER},
    {XK_Super_R, EDITOR_KEY_RIGHT_SUPER},
    {XK_Menu, EDITOR_KEY_MENU},
    {XK_Caps_Lock, EDITOR_KEY_CAPS_LOCK},
};

// The modifier state after `event`: X reports the state before it.
void set_modifiers(ShellInput& input, unsigned state, int key, bool pressed) {
    // Mod1 is taken as Alt and Mod4 as Super. For example, pressing Left Ctrl arrives with
    // ControlMask clear, and the switch below sets ctrl to true; releasing it arrives with the
    // mask set, and the switch sets ctrl to false.
    input.ctrl = (state & ControlMask) != 0;
    input.shift = (state & ShiftMask) != 0;
    input.alt = (state & Mod1Mask) != 0;
    input.super = (state & Mod4Mask) != 0;
    switch (key) {
        case EDITOR_KEY_LEFT_CTRL:
        case EDITOR_KEY_RIGHT_CTRL:
            input.ctrl = pressed;
            break;
        case EDITOR_KEY_LEFT_SHIFT:
        case EDITOR_KEY_RIGHT_SHIFT:
            input.shift = pressed;
            break;
        case EDITOR_KEY_LEFT_ALT:
        case EDITOR_KEY_RIGHT_ALT:
            input.alt = pressed;
            break;
        case EDITOR_KEY_LEFT_SUPER:
        case EDITOR_KEY_RIGHT_SUPER:
            input.super = pressed;
            break;
        default:
            break;
    }
}

// Latin-1 bytes (XLookupString without an input method) as UTF-8.
std::string latin1_to_utf8(const char* text, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += char(c);
        } else {
            // Bytes 0x80 to 0xFF become two bytes. For example, 0xE9 gives 0xC0|3 = 0xC3, then
            // 0x80|0x29 = 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

int editor_key_for_keysym(unsigned long keysym) {
    // F1 to F12 and KP_0 to KP_9 are contiguous keysym runs, so an offset maps them: F3 gives
    // EDITOR_KEY_F1 + 2.
    if (keysym >= XK_F1 && keysym <= XK_F12) return EDITOR_KEY_F1 + int(keysym - XK_F1);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return EDITOR_KEY_KEYPAD_0 + int(keysym - XK_KP_0);
    // Space (0x20) is handled before the printable range, which starts just above it. In that
    // range lowercase letter keysyms map to uppercase, so 'a' (0x61) gives 65.
    if (keysym == XK_space) return EDITOR_KEY_SPACE;
    // Keys of the printable ASCII range: their symbol is their character.
    if (keysym > 0x20 && keysym <= 0x7E) return std::toupper(int(keysym));
    for (const auto& special : SPECIAL_KEYS) {
        if (special.keysym == keysym) return special.key;
    }
    return EDITOR_KEY_NONE;
}

X11InputReader::X11InputReader(Display* display, ::Window window) : display_(display), window_(window) {
    // A held key repeats as presses only (no release in between), so a
    // repeat can be told from a new press.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    // Without locale support or an input method, input_context_ stays null and typed_text falls
    // back to XLookupString. The context uses the PreeditNothing and StatusNothing styles, so
    // nothing is drawn for the input method in our window.
    if (XSupportsLocale()) {
        input_method_ = XOpenIM(display_, nullptr, nullptr, nullptr);
        if (input_method_ != nullptr) {
            input_context_ = XCreateIC(input_method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                       XNClientWindow, window_, XNFocusWindow, window_, nullptr);
        }
    }
}

X11InputReader::~X11InputReader() {
    if (input_context_ != nullptr) XDestroyIC(input_context_);
    if (input_method_ != nullptr) XCloseIM(input_method_);
}

std::string X11InputReader::typed_text(XKeyEvent& event) {
    std::array<char, 64> buffer{};
    if (input_context_ != nullptr) {
        KeySym keysym = 0;
        Status status = 0;
        // One byte of the buffer is held back. Only XLookupChars or XLookupBoth carry text; any
        // other status, a buffer overflow included, yields no text.
        const int length = Xutf8LookupString(input_context_, &event, buffer.data(), int(buffer.size()) - 1,
                                             &keysym, &status);
        if (status == XLookupChars || status == XLookupBoth)
            return std::string(buffer.data(), std::size_t(length));
        return {};
    }
    KeySym keysym = 0;
    const int length = XLookupString(&event, buffer.data(), int(buffer.size()) - 1, &keysym, nullptr);
    return latin1_to_utf8(buffer.data(), length);
}

bool X11InputReader::read(XEvent& event, ShellInputQueue& queue) {
    // An event the input method consumed still counts as handled input when it is a key event, so
    // the caller does not pass it on.
    if (XFilterEvent(&event, None)) return event.type == KeyPress || event.type == KeyRelease;
    switch (event.type) {
        case MotionNotify: {
            ShellInput input = ShellInput::move(float(event.xmotion.x), float(event.xmotion.y));
            set_modifiers(input, event.xmotion.state, EDITOR_KEY_NONE, false);
            queue.push(std::move(input));
            return true;
        }
        case ButtonPress:
        case ButtonRelease: {
            const bool down = event.type == ButtonPress;
            const XButtonEvent& b = event.xbutton;
            ShellInput input;
            switch (b.button) {
                case Button4:
                case Button5:
                case 6:
                case 7:
                    // Wheel notches come as presses (and releases we drop).
                    if (!down) return true;
                    input.kind = ShellInput::Kind::Wheel;
                    // Button 4 gives wheel_y +1 and button 5 gives -1; button 6 gives wheel_x +1
                    // and button 7 gives -1. The other axis stays 0 in each case.
                    input.wheel_y = b.button == Button4 ? 1.f : (b.button == Button5 ? -1.f : 0.f);
                    input.wheel_x = b.button == 6 ? 1.f : (b.button == 7 ? -1.f : 0.f);
                    break;
                default: {
                    // X numbers left, middle, right, ..., back (8), forward (9).
                    constexpr int BUTTONS[] = {-1, 0, 2, 1, -1, -1, -1, -1, 3, 4};
                    // The table swaps middle and right: X button 2 gives 2, and X button 3 gives
                    // 1. Buttons 8 and 9 give 3 and 4, and any other number is dropped.
                    const int button = b.button < std::size(BUTTONS) ? BUTTONS[b.button] : -1;
                    if (button < 0) return true;
                    input = ShellInput::button_event(down, button, float(b.x), float(b.y));
                    break;
                }
            }
            set_modifiers(input, b.state, EDITOR_KEY_NONE, false);
            if (down) {
                // A click into the editor gives it the keyboard, which an
                // embedded window otherwise never gets.
                XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
            }
            queue.push(std::move(input));
            return true;
        }
        case KeyPress:
        case KeyRelease: {
            const bool pressed = event.type == KeyPress;
            // Index 0 is the unshifted symbol, so Shift+a and a give the same key code and only
            // the text differs.
            const int key = editor_key_for_keysym(XLookupKeysym(&event.xkey, 0));
            ShellInput input = ShellInput::key_event(key, pressed);
            const auto down = std::find(keys_down_.begin(), keys_down_.end(), key);
            if (pressed) {
                // With detectable auto-repeat, a held key sends presses only, so a press of a key
                // still in keys_down_ is a repeat. EDITOR_KEY_NONE is never added, so unmapped
                // keys never count as repeats.
                input.repeat = down != keys_down_.end();
                if (!input.repeat && key != EDITOR_KEY_NONE) keys_down_.push_back(key);
                input.text = typed_text(event.xkey);
            } else if (down != keys_down_.end()) {
                // A release of a key not recorded as down still goes into the queue; it just
                // leaves keys_down_ untouched.
                keys_down_.erase(down);
            }
            set_modifiers(input, event.xkey.state, key, pressed);
            // A key with no code and no text (an unmapped key's release, for instance) adds
            // nothing to the queue but still counts as handled.
            if (key == EDITOR_KEY_NONE && input.text.empty()) return true;
            queue.push(std::move(input));
            return true;
        }
        case LeaveNotify: {
            ShellInput input;
            input.kind = ShellInput::Kind::PointerLeave;
            queue.push(std::move(input));
            return true;
        }
        case FocusIn:
            if (input_context_ != nullptr) XSetICFocus(input_context_);
            return true;
        case FocusOut: {
            if (input_context_ != nullptr) XUnsetICFocus(input_context_);
            // Forgetting the held keys here means a key pressed before the focus left is not taken
            // as a repeat when it is pressed again later.
            keys_down_.clear();
            ShellInput input;
            input.kind = ShellInput::Kind::FocusLost;
            queue.push(std::move(input));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace varek
