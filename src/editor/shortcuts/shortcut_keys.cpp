/*
 * Turns one frame's recorded presses into a ShortcutPlan by taking shortcuts out of the press list
 * in a fixed order, so a press used by an earlier shortcut is gone for later ones. The digits come
 * first (Ctrl mutes, Alt solos, bare selects), then Shift with a digit launches a clip, then undo
 * and redo, which work even while a widget has focus. Auditions come last; they only look at what
 * is left and remove nothing. The other functions serve the shell: which presses to keep from the
 * widgets, which type a number, which are modifiers, and the clip queue's next value.
 */
#include "editor/shortcuts/shortcut_keys.h"

#include <algorithm>

#include "framework/gui/editor_keys.h"

namespace varek {
namespace {

int digit_key(std::size_t channel) {
    // Channel 0 maps to '1' and channel 7 to '8'.
    return '1' + int(channel);
}

bool ctrl_off(const ShortcutPress& press) {
    return !press.ctrl;
}

bool no_modifier(const ShortcutPress& press) {
    return !press.ctrl && !press.alt && !press.shift;
}

// Removes every text event equal to `text`; true when there was one.
bool take_text(std::vector<std::string>& texts, const char* text) {
    // std::erase returns how many elements it removed.
    const auto removed = std::erase(texts, std::string(text));
    return removed != 0;
}

}  // namespace

bool shortcut_matches(const ShortcutPress& press, int key, ShortcutNeeds needs) {
    if (press.key != key) return false;
    // Ctrl must match exactly, while Alt and Shift are only required when asked for; Ctrl+1 never
    // matches a bare-digit shortcut.
    if (press.ctrl != needs.ctrl) return false;
    if (needs.alt && !press.alt) return false;
    if (needs.shift && !press.shift) return false;
    return true;
}

bool take_shortcut(std::vector<ShortcutPress>& presses, int key, ShortcutNeeds needs,
                   bool (*extra)(const ShortcutPress&)) {
    const auto removed = std::erase_if(presses, [&](const ShortcutPress& press) {
        // A null `extra` adds no further test.
        return shortcut_matches(press, key, needs) && (extra == nullptr || extra(press));
    });
    return removed != 0;
}

ShortcutPlan plan_shortcuts(FrameKeys& keys, bool shift_now) {
    ShortcutPlan plan;
    auto& presses = keys.presses;
    if (!keys.widget_focus) {
        for (std::size_t i = 0; i < SHORTCUT_CHANNELS; ++i) {
            const int digit = digit_key(i);
            // Mute is tried first, so Ctrl+Alt+1 mutes. Alt+Shift+1 solos, because Shift is free
            // for solo. A bare 1 selects; Shift+1 fails no_modifier and is left for the clip loop.
            if (take_shortcut(presses, digit, {.ctrl = true})) {
                plan.toggle_mute[i] = true;
            } else if (take_shortcut(presses, digit, {.alt = true})) {
                plan.toggle_solo[i] = true;
            } else if (take_shortcut(presses, digit, {}, no_modifier)) {
                // The loop runs upward, so when several bare digits come in one frame the highest
                // channel is kept.
                plan.select_channel = int(i);
            }
        }
        for (std::size_t i = 0; i < SHORTCUT_CHANNELS; ++i) {
            // The key and the text it typed both arrive for Shift+1: the key
            // wins and the text is left unread, so the clip launches once.
            if (take_shortcut(presses, digit_key(i), {.shift = true}, ctrl_off)) {
                plan.launch_clip[i] = true;
            } else if (shift_now && take_text(keys.texts, SHIFTED_DIGITS[i])) {
                plan.launch_clip[i] = true;
            }
        }
    }
    // Undo and redo work also inside a text field, and never edit it. Shift
    // is read as held now: Ctrl+Shift+Z is a redo, never an undo.
    plan.undo = !shift_now && take_shortcut(presses, 'Z', {.ctrl = true});
    plan.redo = take_shortcut(presses, 'Y', {.ctrl = true}) ||
                take_shortcut(presses, 'Z', {.ctrl = true, .shift = true});
    if (!keys.widget_focus) {
        for (std::size_t i = 0; i < SHORTCUT_CHANNELS; ++i) {
            // Any press of the key counts, whatever modifiers were held, and the press stays in
            // the list.
            plan.audition[i] = std::any_of(presses.begin(), presses.end(), [&](const ShortcutPress& press) {
                return press.key == AUDITION_KEYS[i];
            });
        }
    }
    return plan;
}

bool shortcut_consumes(const ShortcutPress& press, bool widget_focus) {
    // Ctrl+Z and Ctrl+Y are kept from the widgets with any other modifiers and even inside a text
    // field.
    if (press.ctrl && (press.key == 'Z' || press.key == 'Y')) return true;
    if (widget_focus) return false;
    // Only '1'..'8' count, with any modifiers; '9' and '0' reach the widgets.
    return press.key >= '1' && press.key < '1' + int(SHORTCUT_CHANNELS);
}

bool types_a_number(const ShortcutPress& press) {
    if (press.ctrl || press.alt) return false;
    const int key = press.key;
    // Keypad keys and Backspace type a number whether or not Shift is held.
    if (key >= EDITOR_KEY_KEYPAD_0 && key <= EDITOR_KEY_KEYPAD_9) return true;
    if (key == EDITOR_KEY_KEYPAD_DECIMAL || key == EDITOR_KEY_KEYPAD_SUBTRACT ||
        key == EDITOR_KEY_KEYPAD_ADD || key == EDITOR_KEY_BACKSPACE)
        return true;
    // Shift with the digits launches clips.
    if (press.shift) return false;
    return (key >= '0' && key <= '9') || key == '.' || key == ',' || key == '-';
}

bool is_modifier_key(int key) {
    // The codes from left Ctrl through right Super are taken as one block.
    return (key >= EDITOR_KEY_LEFT_CTRL && key <= EDITOR_KEY_RIGHT_SUPER) || key == EDITOR_KEY_CAPS_LOCK;
}

// Enabled: 0 goes to 2, 2 goes to 0 and 1 stays. Disabled: 0 goes to 1, 1 goes to 0 and 2 stays.
// Any other value is returned unchanged.
std::uint8_t next_clip_queue(bool channel_enabled, std::uint8_t queued) {
    if (channel_enabled) {
        if (queued == 0) return 2;
        if (queued == 2) return 0;
        return queued;
    }
    if (queued == 0) return 1;
    if (queued == 1) return 0;
    return queued;
}

}  // namespace varek
