#include "editor/automation_place.h"

#include "util/saturating.h"

namespace varek {
namespace {

// Only the regular patterns 0..11 count; the fill pattern and anything a
// file put beyond it do not.
bool regular_pattern(std::uint64_t index) {
    return index < FILL_PATTERN_INDEX;
}

std::uint64_t first_channel_length(const PatternSet& patterns, std::uint64_t index) {
    return patterns.patterns[index].channels[0].length;
}

}  // namespace

AutomationPlace automation_place(const PatternChain& chain, const PatternSet& patterns,
                                 std::uint64_t position) {
    if (position >= chain.size()) return {};
    AutomationPlace place;
    for (std::uint64_t i = 0; i < position; ++i) {
        if (regular_pattern(chain[i]))
            place.first_step = saturating_add(place.first_step, first_channel_length(patterns, chain[i]));
    }
    const std::uint64_t own = chain[position];
    place.length = regular_pattern(own) ? first_channel_length(patterns, own) : AUTOMATION_FALLBACK_LENGTH;
    return place;
}

AutomationPlace automation_window_place(EditorState& state) {
    PatternChain chain;
    {
        const auto song = state.song->lock();
        if (song.abandoned()) return {};
        chain = song->patterns;
    }
    const auto patterns = state.patterns->lock();
    if (patterns.abandoned()) return {};
    return automation_place(chain, *patterns, state.automation_song_pos);
}

}  // namespace varek
