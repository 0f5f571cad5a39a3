#pragma once
// How long a song chain slot plays, and where each slot starts on the song's
// tick axis. The engine steps through the song with these lengths and keys
// its automation playback by these starts, so the song timeline and the
// automation window use the same ones: a value drawn at a slot's step is the
// one heard there.

#include <array>
#include <cstdint>
#include <span>

#include "models/pattern_set.h"

namespace varek {

// The slots of a song name patterns 0..11; anything else (the fill pattern,
// or a number a file brought) plays this many ticks of nothing.
inline constexpr std::uint64_t SONG_SLOT_FALLBACK_TICKS = 16;
inline constexpr std::uint64_t SONG_REGULAR_PATTERNS = 12;

// Any thread. Ticks a slot playing `pattern` lasts: the pattern's loop (its
// longest channel at its step rate), at least 1; 16 for an entry of 12 or
// more.
std::uint64_t song_slot_ticks(const std::array<Pattern, PATTERN_COUNT>& patterns, std::uint64_t pattern);

// Any thread. The first tick of slot `slot` of `chain`: the lengths of the
// slots before it summed (saturating). A slot past the end gives the sum
// over the whole chain.
std::uint64_t song_slot_start(const std::array<Pattern, PATTERN_COUNT>& patterns,
                              std::span<const std::uint64_t> chain, std::uint64_t slot);

}  // namespace varek
