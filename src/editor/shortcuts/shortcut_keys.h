#pragma once
// What the editor's global keys do, as plain decisions over one frame's
// keys: channel mute, solo and selection on the digits, clip launch on Shift
// with a digit, auditions from the home row, undo and redo.
//
// A shortcut is a key with the modifiers it needs. It is taken when at least
// one press of the frame matches; taking it removes every matching press, so
// a later shortcut does not see them, and it acts once however many presses
// matched (two Ctrl+1 presses in one frame toggle the mute once).
//
// Threads: any (plain values).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varek {

inline constexpr std::size_t SHORTCUT_CHANNELS = 8;
// The home-row key that auditions each channel, as its upper-case code.
inline constexpr std::array<char, SHORTCUT_CHANNELS> AUDITION_KEYS = {'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K'};
// What Shift with the digits 1..8 types on a US keyboard.
inline constexpr std::array<const char*, SHORTCUT_CHANNELS> SHIFTED_DIGITS = {"!", "@", "#", "$",
                                                                              "%", "^", "&", "*"};

// One key press of the frame (auto-repeats included), with the modifiers held
// when it came. `key` uses the shell's codes: letters and digits as their
// upper-case ASCII code.
struct ShortcutPress {
    int key = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// The keys of one frame: the presses and, apart, the texts they typed.
struct FrameKeys {
    std::vector<ShortcutPress> presses;
    std::vector<std::string> texts;
    // A text field (or another widget that takes keys) had the keyboard when
    // the keys came.
    bool widget_focus = false;
};

// What the frame's keys ask for.
struct ShortcutPlan {
    std::array<bool, SHORTCUT_CHANNELS> toggle_mute{};
    std::array<bool, SHORTCUT_CHANNELS> toggle_solo{};
    std::array<bool, SHORTCUT_CHANNELS> launch_clip{};
    std::array<bool, SHORTCUT_CHANNELS> audition{};
    // The channel the digits selected (the last one pressed wins), if any.
    int select_channel = -1;
    bool undo = false;
    bool redo = false;
};

// Whether a shortcut with these needs takes the press: Ctrl exactly as
// needed; Alt and Shift when needed, otherwise either.
struct ShortcutNeeds {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};
bool shortcut_matches(const ShortcutPress& press, int key, ShortcutNeeds needs);

// Takes the shortcut: true when a press matched, and every matching press is
// gone from `presses`. `extra` further limits which presses match.
bool take_shortcut(std::vector<ShortcutPress>& presses, int key, ShortcutNeeds needs,
                   bool (*extra)(const ShortcutPress&) = nullptr);

// The frame's plan, taking what it uses out of `keys`. `shift_now`: Shift is
// held at the frame (after the last event).
ShortcutPlan plan_shortcuts(FrameKeys& keys, bool shift_now);

// Whether the shell must keep this press from the widgets: undo and redo keys
// always; the digits 1..8 (with any modifiers) while no widget has the keyboard.
// Audition keys still reach the widgets.
bool shortcut_consumes(const ShortcutPress& press, bool widget_focus);

// Whether the press types part of a number (a digit, a sign, a decimal
// point, Backspace; on the keypad too), with neither Ctrl nor Alt held.
bool types_a_number(const ShortcutPress& press);
// Whether the press is of a modifier key alone (Ctrl, Shift, Alt, Super, Caps Lock).
bool is_modifier_key(int key);

// The next queued switch of a clip launched on a channel (0 nothing, 1 start
// at the next loop, 2 stop at the end of the loop). A playing channel goes
// 0 -> 2 -> 0 and keeps a 1; a stopped one 0 -> 1 -> 0 and keeps a 2.
std::uint8_t next_clip_queue(bool channel_enabled, std::uint8_t queued);

}  // namespace varek
