#pragma once
// Where the automation window's song block lies on the song's tick axis:
// each chain slot lasts as long as the engine plays it (song_slot_length),
// so the block at chain position p starts after the slots before it.

#include <cstdint>

#include "editor/editor_state.h"
#include "engine/sequencer/song_slot_length.h"
#include "models/pattern_set.h"
#include "models/song_store.h"

namespace varek {

// The ticks of a position past the chain's end.
inline constexpr std::uint64_t AUTOMATION_FALLBACK_LENGTH = SONG_SLOT_FALLBACK_TICKS;

struct AutomationPlace {
    std::uint64_t first_step = 0;
    std::uint64_t length = AUTOMATION_FALLBACK_LENGTH;

    bool operator==(const AutomationPlace&) const = default;
};

// Any thread. The block at `position` of `chain`: the slot lengths of the
// entries before it summed, and its own (16 for an entry naming pattern 12
// or more). A position at or past the chain's end gives step 0 and length 16.
AutomationPlace automation_place(const PatternChain& chain, const PatternSet& patterns,
                                 std::uint64_t position);

// GUI thread. The same for the automation window's block, reading the song
// chain and the pattern set under their locks one after the other; a lock
// abandoned by a failed holder gives step 0 and length 16.
AutomationPlace automation_window_place(EditorState& state);

}  // namespace varek
