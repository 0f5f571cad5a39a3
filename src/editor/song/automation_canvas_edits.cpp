#include "editor/song/automation_canvas_edits.h"

#include <algorithm>
#include <cmath>

#include "editor/pattern/lane_param_names.h"
#include "engine/sequencer/song_slot_length.h"
#include "util/saturating.h"

namespace varek {
namespace {

// The row of `param` in the editor's list of lane parameters, if it has one.
std::optional<std::size_t> param_row(std::uint8_t param) {
    const auto names = lane_param_display_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].id == param) return i;
    return std::nullopt;
}

}  // namespace

float automation_step_width(const AutomationArea& area, std::uint64_t length) {
    if (length == 0) return 0.f;
    return (area.right - area.left) / float(length);
}

std::optional<std::uint64_t> automation_step_at(const AutomationArea& area, std::uint64_t length, float x,
                                                float y) {
    const float width = automation_step_width(area, length);
    if (!(width > 0.f)) return std::nullopt;
    if (!(x >= area.left && x <= area.right && y >= area.top && y <= area.bottom)) return std::nullopt;
    const std::uint64_t step = saturating_u64(std::floor((x - area.left) / width));
    if (step >= length) return std::nullopt;
    return step;
}

float automation_value_at(const AutomationArea& area, float y, LaneParamRange range) {
    const float height = area.bottom - area.top;
    const float n = height > 0.f ? std::clamp((area.bottom - y) / height, 0.f, 1.f) : 0.f;
    return range.value_at(n);
}

std::vector<std::uint64_t> automation_targets(std::span<const std::uint64_t> chain,
                                              const PatternSet& patterns, std::uint64_t slot,
                                              std::uint64_t step) {
    std::vector<std::uint64_t> targets;
    if (slot >= chain.size()) return targets;
    const std::uint64_t pattern = chain[slot];
    std::uint64_t start = 0;
    for (const std::uint64_t entry : chain) {
        if (entry == pattern) targets.push_back(saturating_add(start, step));
        start = saturating_add(start, song_slot_ticks(patterns.patterns, entry));
    }
    return targets;
}

std::vector<AutomationPoint> automation_points(const Song& song, std::uint64_t first, std::uint64_t length,
                                               std::size_t channel, std::uint8_t param) {
    std::vector<AutomationPoint> points;
    if (channel >= SONG_CHANNEL_COUNT) return points;
    const std::uint64_t end = saturating_add(first, length);
    // Only the stored blocks are visited, however long the block is.
    for (auto it = song.automation.lower_bound(first); it != song.automation.end() && it->first < end; ++it) {
        const auto& entry = it->second.channels[channel];
        if (!entry) continue;
        const auto found = entry->params.find(LaneParam(param));
        if (found != entry->params.end()) points.push_back({it->first - first, found->second});
    }
    return points;
}

LaneParamRange automation_param_range(std::uint8_t param) {
    return lane_param_range(param);
}

std::string_view automation_param_label(std::uint8_t param) {
    const std::string_view name = lane_param_display_name(param);
    return name.empty() ? std::string_view("Unknown") : name;
}

std::uint8_t previous_automation_param(std::uint8_t param) {
    const auto row = param_row(param);
    if (!row) return param;
    const auto names = lane_param_display_names();
    return names[*row == 0 ? names.size() - 1 : *row - 1].id;
}

std::uint8_t next_automation_param(std::uint8_t param) {
    const auto row = param_row(param);
    if (!row) return param;
    const auto names = lane_param_display_names();
    return names[(*row + 1) % names.size()].id;
}

std::vector<AutomationPoint> read_automation_points(EditorState& state, std::uint64_t first,
                                                    std::uint64_t length) {
    const auto song = state.song->read();
    if (song.abandoned()) return {};
    return automation_points(*song, first, length, std::size_t(state.automation_channel),
                             state.automation_param);
}

void write_automation_step(EditorState& state, std::uint64_t step, float value) {
    std::vector<std::uint64_t> targets;
    {
        PatternChain chain;
        {
            const auto song = state.song->lock();
            if (!song.abandoned()) chain = song->patterns;
        }
        const auto patterns = state.patterns->lock();
        if (!patterns.abandoned())
            targets = automation_targets(chain, *patterns, state.automation_song_pos, step);
    }
    {
        const auto song = state.song->lock();
        if (!song.abandoned())
            for (const std::uint64_t position : targets)
                song->set_channel_automation(position, std::size_t(state.automation_channel), std::nullopt,
                                             std::nullopt, state.automation_param, value);
    }
    state.song_dirty->store(true);
}

}  // namespace varek
