#pragma once
// The instrument's four audio port layouts; a new instance starts with the
// first. The multi-output layouts give each channel a stereo output of its
// own beside the master mix; "Sidechain" is a stereo input hosts may route
// to. Every port is stereo.

#include <array>

#include "framework/audio_layout.h"

namespace varek {

inline constexpr std::array<AuxPort, 8> CHANNEL_OUTPUTS = {{
    {2, "Ch 1"},
    {2, "Ch 2"},
    {2, "Ch 3"},
    {2, "Ch 4"},
    {2, "Ch 5"},
    {2, "Ch 6"},
    {2, "Ch 7"},
    {2, "Ch 8"},
}};

inline constexpr std::array<AudioLayout, 4> AUDIO_LAYOUTS = {{
    {"Multi-Out", 2, 2, "Sidechain", "Master Mix", {}, CHANNEL_OUTPUTS},
    {"Multi-Out (No Input)", 0, 2, "", "Master Mix", {}, CHANNEL_OUTPUTS},
    {"", 2, 2, "", "", {}, {}},  // hosts list it as "Stereo"
    {"", 0, 2, "", "", {}, {}},  // hosts list it as "Stereo"
}};

}  // namespace varek
