#pragma once
// What the pattern toolbar's slot buttons do to the pattern selection and
// the pattern chain, and the texts it shows for them. The toolbar reads the
// shared indices, calls these, and writes back only what they changed (the
// engine writes the playing index too).
//
// Threads: GUI thread; the chain is edited under its lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "models/song_store.h"

namespace varek {

// Slots "A" .. "L"; the fill pattern is edited through FILL instead.
inline constexpr std::size_t PATTERN_SLOT_COUNT = 12;

enum class SlotClick : std::uint8_t {
    Select,  // a plain click
    Toggle,  // a right click: in or out of the chain
    Append,  // Shift + click: onto the chain's end
};

// What a slot click changes; absent fields stay as they are.
struct SlotClickOutcome {
    std::optional<std::uint64_t> current;
    std::optional<std::uint64_t> playing;
    std::optional<std::uint64_t> queued;
    std::optional<bool> fill;
    bool song_dirty = false;
};

// A click of kind `kind` on slot `slot`. `chain` is the locked chain, or null
// when its lock was abandoned (it then counts as empty and stays unchanged).
// `stopped`: the sequencer's run switch was off at the frame's start.
SlotClickOutcome click_pattern_slot(SlotClick kind, std::uint64_t slot, bool stopped, PatternChain* chain);

// Any thread. "A" for slot 0 ... "L" for 11, further letters beyond; "?"
// past "Z".
char pattern_slot_letter(std::uint64_t slot);

// Any thread. The chain's letters run together: {0, 1, 1, 0} gives "ABBA".
std::string pattern_chain_letters(const PatternChain& chain);

// Any thread. Whether `slot` is in the chain.
bool chain_contains(const PatternChain& chain, std::uint64_t slot);

}  // namespace varek
