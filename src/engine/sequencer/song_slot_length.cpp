/*
 * Works out a slot's length from chain_length of its pattern, at least 1 tick, with a fixed
 * fallback for entries outside the regular patterns. A slot's start is the saturating sum of the
 * lengths of the slots before it.
 */
#include "engine/sequencer/song_slot_length.h"

#include <algorithm>

#include "engine/sequencer/chain_length.h"
#include "util/saturating.h"

namespace varek {

std::uint64_t song_slot_ticks(const std::array<Pattern, PATTERN_COUNT>& patterns, std::uint64_t pattern) {
    // This test comes before the entry is used to index patterns.
    if (pattern >= SONG_REGULAR_PATTERNS) return SONG_SLOT_FALLBACK_TICKS;
    // A pattern whose channels all have length 0 still takes one tick.
    return std::max<std::uint64_t>(chain_length(patterns[pattern]), 1);
}

std::uint64_t song_slot_start(const std::array<Pattern, PATTERN_COUNT>& patterns,
                              std::span<const std::uint64_t> chain, std::uint64_t slot) {
    std::uint64_t start = 0;
    const std::uint64_t end = std::min<std::uint64_t>(slot, chain.size());
    for (std::uint64_t k = 0; k < end; ++k)
        start = saturating_add(start, song_slot_ticks(patterns, chain[k]));
    return start;
}

}  // namespace varek
