#pragma once
// Which controller drives each learnable target, as the MIDI CC Learn window
// shows it: the controller map turned around.

#include <array>
#include <cstdint>

#include "plugin/midi_cc_learn.h"

namespace varek {

// Entry t (1..35) holds the controller number mapped to target t, or
// NO_CONTROLLER; entry 0 is unused.
inline constexpr std::uint8_t NO_CONTROLLER = 255;
using CcByTarget = std::array<std::uint8_t, CC_TARGET_COUNT + 1>;

// Any thread. When several controllers drive one target, the highest number wins.
CcByTarget cc_by_target(const CcMap& cc_map);

}  // namespace varek
