#include "engine/offline/channel_groups.h"

#include <numeric>

namespace varek {

std::vector<RenderedChannels> side_chain_groups(const std::array<Voice, ENGINE_CHANNELS>& voices) {
    // Each channel points at the lowest channel of its group.
    std::array<std::size_t, ENGINE_CHANNELS> lowest{};
    std::iota(lowest.begin(), lowest.end(), std::size_t{0});
    const auto root = [&](std::size_t c) {
        while (lowest[c] != c) c = lowest[c];
        return c;
    };
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const std::uint8_t source = voices[c].params.sc_source;
        if (source == 0 || source > ENGINE_CHANNELS) continue;
        const std::size_t a = root(c);
        const std::size_t b = root(source - 1);
        if (a < b) lowest[b] = a;
        if (b < a) lowest[a] = b;
    }
    std::vector<RenderedChannels> groups;
    std::array<std::size_t, ENGINE_CHANNELS> group_of{};
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const std::size_t r = root(c);
        if (r == c) {
            group_of[c] = groups.size();
            groups.emplace_back();
        } else {
            group_of[c] = group_of[r];
        }
        groups[group_of[c]][c] = true;
    }
    return groups;
}

}  // namespace varek
