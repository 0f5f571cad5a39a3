#include "engine/synth/moved_params.h"

namespace varek {
namespace {

void mark(MovedParams& moved, LaneParam param) {
    if (const std::uint8_t id = lane_param_id(param); id < moved.size()) moved.set(id);
}

}  // namespace

ChannelMovedParams sequencer_moved_params(std::span<const Pattern> patterns, const Song& song) {
    ChannelMovedParams moved{};
    for (const Pattern& pattern : patterns)
        for (std::size_t c = 0; c < ENGINE_CHANNELS && c < pattern.channels.size(); ++c)
            for (const auto& [param, values] : pattern.channels[c].param_lanes) mark(moved[c], param);
    for (const auto& [position, block] : song.automation)
        for (std::size_t c = 0; c < ENGINE_CHANNELS && c < block.channels.size(); ++c)
            if (block.channels[c])
                for (const auto& [param, value] : block.channels[c]->params) mark(moved[c], param);
    return moved;
}

}  // namespace varek
