/*
 * Works out where a chain slot's block sits in ticks, either from a given chain and pattern set or
 * from the editor state's locked song and patterns.
 */
#include "editor/automation_place.h"

namespace varek {

AutomationPlace automation_place(const PatternChain& chain, const PatternSet& patterns,
                                 std::uint64_t position) {
    if (position >= chain.size()) return {};
    return {song_slot_start(patterns.patterns, chain, position),
            song_slot_ticks(patterns.patterns, chain[position])};
}

AutomationPlace automation_window_place(EditorState& state) {
    PatternChain chain;
    {
        const auto song = state.song->read();
        if (song.abandoned()) return {};
        // The chain is copied and the song lock released at the end of this block before the
        // pattern lock is taken, so the two locks are never held together.
        chain = song->patterns;
    }
    const auto patterns = state.patterns->read();
    if (patterns.abandoned()) return {};
    return automation_place(chain, *patterns, state.automation_song_pos);
}

}  // namespace varek
