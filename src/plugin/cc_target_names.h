#pragma once
// The names of the 35 targets that MIDI controllers can be learned onto, in
// target order (target t is entry t - 1): the MIDI CC Learn window's rows.

#include <array>
#include <string_view>

#include "plugin/midi_cc_learn.h"

namespace varek {

inline constexpr std::array<std::string_view, CC_TARGET_COUNT> CC_TARGET_NAMES = {
    "Swing",           "Master Gain",     "Groove Amt",      "Ch1 Volume",      "Ch1 Osc Decay",
    "Ch1 Filter Freq", "Ch1 Filter Res",  "Ch2 Volume",      "Ch2 Osc Decay",   "Ch2 Filter Freq",
    "Ch2 Filter Res",  "Ch3 Volume",      "Ch3 Osc Decay",   "Ch3 Filter Freq", "Ch3 Filter Res",
    "Ch4 Volume",      "Ch4 Osc Decay",   "Ch4 Filter Freq", "Ch4 Filter Res",  "Ch5 Volume",
    "Ch5 Osc Decay",   "Ch5 Filter Freq", "Ch5 Filter Res",  "Ch6 Volume",      "Ch6 Osc Decay",
    "Ch6 Filter Freq", "Ch6 Filter Res",  "Ch7 Volume",      "Ch7 Osc Decay",   "Ch7 Filter Freq",
    "Ch7 Filter Res",  "Ch8 Volume",      "Ch8 Osc Decay",   "Ch8 Filter Freq", "Ch8 Filter Res",
};

}  // namespace varek
