/*
 * Marks, per channel, every lane parameter that some pattern lane or song automation block can
 * change. It also marks Morph wherever a step, the morph auto-random lane or the song's global
 * morph can move it.
 */
#include "engine/synth/moved_params.h"

#include <algorithm>

namespace varek {
namespace {

void mark(MovedParams& moved, LaneParam param) {
    // Identifiers past the size of the set are ignored rather than set.
    if (const std::uint8_t id = lane_param_id(param); id < moved.size()) moved.set(id);
}

// Some step of the channel plays a morph of its own, or may come to.
bool steps_move_morph(const ChannelPattern& channel) {
    return channel.auto_rand_lanes[AUTO_RAND_MORPH_LANE].enabled ||
           std::any_of(channel.steps.begin(), channel.steps.end(),
                       [](const Step& step) { return step.morph.has_value() || step.rnd_morph; });
}

}  // namespace

ChannelMovedParams sequencer_moved_params(std::span<const Pattern> patterns, const Song& song) {
    ChannelMovedParams moved{};
    for (const Pattern& pattern : patterns)
        for (std::size_t c = 0; c < ENGINE_CHANNELS && c < pattern.channels.size(); ++c) {
            for (const auto& [param, values] : pattern.channels[c].param_lanes) mark(moved[c], param);
            if (steps_move_morph(pattern.channels[c])) mark(moved[c], LaneParam::Morph);
        }
    for (const auto& [position, block] : song.automation) {
        for (std::size_t c = 0; c < ENGINE_CHANNELS && c < block.channels.size(); ++c)
            if (block.channels[c])
                for (const auto& [param, value] : block.channels[c]->params) mark(moved[c], param);
        if (block.global && block.global->morph)
            for (MovedParams& channel : moved) mark(channel, LaneParam::Morph);
    }
    return moved;
}

}  // namespace varek
