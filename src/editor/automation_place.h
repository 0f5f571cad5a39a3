#pragma once
// Where the automation window's song block lies on the song's step axis:
// each chain entry lasts as long as its pattern's first channel, so the
// block at chain position p starts after the entries before it.

#include <cstdint>

#include "editor/editor_state.h"
#include "models/pattern_set.h"
#include "models/song_store.h"

namespace varek {

// The steps of an entry whose pattern is not a regular one (the fill
// pattern or beyond), and of a position past the chain's end.
inline constexpr std::uint64_t AUTOMATION_FALLBACK_LENGTH = 16;

struct AutomationPlace {
    std::uint64_t first_step = 0;
    std::uint64_t length = AUTOMATION_FALLBACK_LENGTH;

    bool operator==(const AutomationPlace&) const = default;
};

// Any thread. The block at `position` of `chain`: the first channel's
// lengths of the entries before it summed (an entry naming pattern 12 or
// more adds nothing), and its own (16 for such an entry). A position at or
// past the chain's end gives step 0 and length 16.
AutomationPlace automation_place(const PatternChain& chain, const PatternSet& patterns,
                                 std::uint64_t position);

// GUI thread. The same for the automation window's block, reading the song
// chain and the pattern set under their locks one after the other; a lock
// abandoned by a failed holder gives step 0 and length 16.
AutomationPlace automation_window_place(EditorState& state);

}  // namespace varek
