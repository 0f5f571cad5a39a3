/*
 * Works out what a click on a pattern slot changes without touching the shared indices.
 * click_pattern_slot edits the locked chain in place and fills a SlotClickOutcome with only the
 * fields that should be written. The caller then stores them. The letter helpers turn slot numbers
 * into the toolbar's labels.
 */
#include "editor/pattern/pattern_slot_edits.h"

#include <algorithm>

namespace varek {

bool chain_contains(const PatternChain& chain, std::uint64_t slot) {
    return std::find(chain.begin(), chain.end(), slot) != chain.end();
}

char pattern_slot_letter(std::uint64_t slot) {
    // Example: slot 2 gives 'C', and slots 26 and above all give '?'.
    return slot < 26 ? static_cast<char>('A' + slot) : '?';
}

std::string pattern_chain_letters(const PatternChain& chain) {
    std::string letters;
    letters.reserve(chain.size());
    for (std::uint64_t slot : chain) letters += pattern_slot_letter(slot);
    return letters;
}

SlotClickOutcome click_pattern_slot(SlotClick kind, std::uint64_t slot, bool stopped, PatternChain* chain) {
    SlotClickOutcome out;
    const bool in_chain = chain != nullptr && chain_contains(*chain, slot);
    switch (kind) {
        case SlotClick::Select:
            out.current = slot;
            out.fill = false;
            // A plain click on a slot outside a non-empty chain drops the whole chain and marks
            // the song changed.
            if (chain != nullptr && !chain->empty() && !in_chain) {
                chain->clear();
                out.song_dirty = true;
            }
            // A slot of a playing chain is only opened for editing.
            if (!in_chain) {
                out.queued = slot;
                // When stopped, the selected slot starts playing at once. While running, it only
                // waits as the queued slot.
                if (stopped) out.playing = slot;
            }
            return out;
        case SlotClick::Toggle:
        case SlotClick::Append:
            // The song is marked changed even when the chain could not be locked and is left as it
            // was.
            out.song_dirty = true;
            if (chain == nullptr) return out;
            // Append always adds, so a slot can appear several times. Toggle adds a missing slot,
            // or erases every copy of a present one: {0, 1, 0} toggled on 0 becomes {1}.
            if (kind == SlotClick::Append || !in_chain) {
                chain->push_back(slot);
            } else {
                std::erase(*chain, slot);
            }
            // While stopped, playback and the queue jump to the chain's first slot.
            if (!chain->empty() && stopped) {
                out.playing = chain->front();
                out.queued = chain->front();
            }
            return out;
    }
    // Reached only for a kind outside the three named values, with nothing changed.
    return out;
}

}  // namespace varek
