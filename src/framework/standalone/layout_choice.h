#pragma once
// Which of the plug-in's audio layouts the standalone program runs: the
// first unless "--audio-layout" names another by its number from 1. A value
// that names none lists every layout and ends the program with status 1.
//
// Threads: the main thread.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/audio_layout.h"
#include "framework/standalone/standalone_config.h"

namespace varek {

// The status the program ends with after listing the layouts.
inline constexpr int LAYOUT_LIST_STATUS = 1;

// Any thread. A layout number: digits only, one leading plus sign allowed, no
// blanks or minus sign; overflow reads as nothing.
std::optional<std::uint32_t> read_layout_number(std::string_view text);

// Any thread. The index into `layouts` the configuration chooses, or nothing
// when its "audio-layout" value names no layout.
std::optional<std::size_t> chosen_layout_index(const StandaloneConfig& config,
                                               std::span<const AudioLayout> layouts);

// Any thread. "The available audio layouts are:" and a line per layout:
// "1: Multi-Out (2 input channels, 2 output channels, 8 sidechain outputs)".
std::string audio_layout_listing(std::span<const AudioLayout> layouts);

}  // namespace varek
