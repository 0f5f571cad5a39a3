#pragma once
// How the engine reads the host's position in beats (quarter notes): the
// sequencer's ticks are sixteenth notes, a difference below a rounding
// tolerance is the host's arithmetic rather than a move, and a move of more
// than one tick (a loop back, a jump, a locate) relocates the sequencer.

#include <cstdint>

namespace varek {

inline constexpr double TICKS_PER_BEAT = 4.0;
// Smaller differences between the host's position and the engine's own
// sample-accurate one are ignored.
inline constexpr double HOST_POSITION_TOLERANCE_BEATS = 0.0001;
// A host position further than this from the engine's, either way, is a
// relocation; a smaller step back (a host's wobble) is not, so the tick it
// crosses again does not fire twice.
inline constexpr double RELOCATION_BEATS = 1.0 / TICKS_PER_BEAT;

// Any thread. The first tick that starts at or after `beats` (0 before the
// song's start); a position within the tolerance past a tick's start still
// counts as that tick's.
std::uint64_t first_tick_from(double beats);

}  // namespace varek
