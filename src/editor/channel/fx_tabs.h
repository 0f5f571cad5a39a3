#pragma once
// The mix and effects page's eleven effect pages and the two rows of tab
// buttons that choose one. Each channel and each voice layer remembers its
// own page in the GUI memory for as long as the window is open; a channel
// seen for the first time shows Delay.
//
// Threads: GUI thread (the names and ids: any thread).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/gui_memory.h"

namespace varek {

enum class FxTab : std::uint8_t {
    Delay = 0,
    Reverb = 1,
    Eq = 2,
    Phaser = 3,
    Chorus = 4,
    RingMod = 5,
    Distortion = 6,
    Dynamics = 7,
    BitCrush = 8,
    FreqShift = 9,
    Spectral = 10,
};

inline constexpr std::size_t FX_TAB_COUNT = 11;
inline constexpr std::array<std::string_view, FX_TAB_COUNT> FX_TAB_LABELS = {
    "Delay",      "Reverb",   "EQ",       "Phaser",    "Chorus",  "Ring Mod",
    "Distortion", "Dynamics", "BitCrush", "FreqShift", "Spectral"};

// Any thread. Where the page of `channel`'s layer A or B is kept.
GuiId fx_tab_id(std::size_t channel, bool layer_b);

// GUI thread. The stored page byte (absent: Delay).
std::uint8_t stored_fx_tab(const GuiMemory& memory, std::size_t channel, bool layer_b);

// GUI thread. The upper row (Delay .. Ring Mod) and the lower row
// (Distortion .. Spectral) of tab buttons; a click sets `tab` at once.
void fx_tab_row_upper(std::uint8_t& tab, float text_size, float min_width, float min_height);
void fx_tab_row_lower(std::uint8_t& tab, float text_size, float min_width, float min_height);

}  // namespace varek
