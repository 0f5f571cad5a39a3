/*
 * Maps pointer positions on the automation area to steps and values, turns one frame of a drag
 * into every step it crosses, and writes those values into the song at each slot that plays the
 * edited pattern. Reading walks the song's ordered automation map for one block only. Writing
 * first works out every point's target positions from a copy of the chain plus the pattern set,
 * then locks the song again to store them, so the song and pattern locks are never held together.
 * Parameter stepping follows the order of the editor's lane parameter list.
 */
#include "editor/song/automation_canvas_edits.h"

#include <algorithm>
#include <cmath>

#include "editor/pattern/lane_param_names.h"
#include "editor/pattern/pointer_way.h"
#include "engine/sequencer/song_slot_length.h"
#include "util/saturating.h"

namespace varek {
namespace {

// The row of `param` in the editor's list of lane parameters, if it has one.
std::optional<std::size_t> param_row(std::uint8_t param) {
    // Linear search; the first row carrying the id wins.
    const auto names = lane_param_display_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].id == param) return i;
    return std::nullopt;
}

}  // namespace

float automation_step_width(const AutomationArea& area, std::uint64_t length) {
    if (length == 0) return 0.f;
    // A 400-point-wide area with 16 steps gives 25 points per step.
    return (area.right - area.left) / float(length);
}

std::optional<std::uint64_t> automation_step_at(const AutomationArea& area, std::uint64_t length, float x,
                                                float y) {
    const float width = automation_step_width(area, length);
    // The negated test also rejects a NaN width.
    if (!(width > 0.f)) return std::nullopt;
    if (!(x >= area.left && x <= area.right && y >= area.top && y <= area.bottom)) return std::nullopt;
    // At x = right the quotient equals length and is rejected below, so the right edge belongs to
    // no step: left 0, width 25, length 16, x 400 gives step 16.
    const std::uint64_t step = saturating_u64(std::floor((x - area.left) / width));
    if (step >= length) return std::nullopt;
    return step;
}

float automation_value_at(const AutomationArea& area, float y, LaneParamRange range) {
    const float height = area.bottom - area.top;
    // A flat or inverted area reads as position 0; a pointer above or below the area is held to
    // the top or bottom edge.
    const float n = height > 0.f ? std::clamp((area.bottom - y) / height, 0.f, 1.f) : 0.f;
    return range.value_at(n);
}

std::vector<AutomationPoint> automation_stroke(const AutomationArea& area, std::uint64_t length,
                                               LaneParamRange range, std::optional<ImVec2> from, ImVec2 to) {
    std::vector<AutomationPoint> points;
    const float width = automation_step_width(area, length);
    if (!(width > 0.f)) return points;
    // The first frame of a stroke, or a pointer that stayed put, writes at most the single step
    // under the pointer.
    if (!from || (from->x == to.x && from->y == to.y)) {
        if (const auto step = automation_step_at(area, length, to.x, to.y))
            points.push_back({*step, automation_value_at(area, to.y, range)});
        return points;
    }
    // The part of the way inside the area: it leaves at `last` and, walked
    // backwards, at `first`, where it came in.
    const ImVec2 area_min(area.left, area.top);
    const ImVec2 area_max(area.right, area.bottom);
    const auto last = way_exit(*from, to, area_min, area_max);
    const auto first = way_exit(to, *from, area_min, area_max);
    // Without either crossing, nothing is written.
    if (!last || !first) return points;
    const auto column_of = [&](float x) {
        // A crossing on the right edge would give column `length`, so it is held to the last step.
        return std::min(saturating_u64(std::floor((x - area.left) / width)), length - 1);
    };
    std::uint64_t step = column_of(first->x);
    const std::uint64_t end = column_of(last->x);
    // The direction decides whether the walk counts up or down, so a leftward stroke writes its
    // steps right to left, in the order of the way.
    const bool rightwards = end >= step;
    // With length 5000 and a way from column 0 to column 4000, the walk starts at 4000 - 1023 =
    // 2977 and writes the 1024 columns nearest the end.
    if ((rightwards ? end - step : step - end) >= AUTOMATION_STROKE_MAX_STEPS)
        step = rightwards ? end - (AUTOMATION_STROKE_MAX_STEPS - 1) : end + (AUTOMATION_STROKE_MAX_STEPS - 1);
    // step == end is tested only after the write, so a leftward walk ending at column 0 stops
    // there instead of wrapping the unsigned step.
    for (;; step = rightwards ? step + 1 : step - 1) {
        const float column_left = area.left + width * float(step);
        const auto leaves =
            way_exit(*from, to, ImVec2(column_left, area.top), ImVec2(column_left + width, area.bottom));
        if (leaves) points.push_back({step, automation_value_at(area, leaves->y, range)});
        if (step == end) break;
    }
    return points;
}

std::vector<std::uint64_t> automation_targets(std::span<const std::uint64_t> chain,
                                              const PatternSet& patterns, std::uint64_t slot,
                                              std::uint64_t step) {
    std::vector<std::uint64_t> targets;
    if (slot >= chain.size()) return targets;
    const std::uint64_t pattern = chain[slot];
    std::uint64_t start = 0;
    for (const std::uint64_t entry : chain) {
        // Every slot holding the same pattern gets the step at its own start: chain [2, 5, 2] with
        // 64-tick slots and step 3 gives 3 and 131.
        if (entry == pattern) targets.push_back(saturating_add(start, step));
        // Starts saturate instead of wrapping on an extremely long chain.
        start = saturating_add(start, song_slot_ticks(patterns.patterns, entry));
    }
    return targets;
}

std::vector<AutomationPoint> automation_points(const Song& song, std::uint64_t first, std::uint64_t length,
                                               std::size_t channel, std::uint8_t param) {
    std::vector<AutomationPoint> points;
    if (channel >= SONG_CHANNEL_COUNT) return points;
    // A saturated end keeps blocks near the top of the range readable.
    const std::uint64_t end = saturating_add(first, length);
    // Only the stored blocks are visited, however long the block is.
    for (auto it = song.automation.lower_bound(first); it != song.automation.end() && it->first < end; ++it) {
        const auto& entry = it->second.channels[channel];
        if (!entry) continue;
        const auto found = entry->params.find(LaneParam(param));
        // Positions become offsets from `first`, so they line up with the drawn steps.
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
    // Row 0 wraps to the last row.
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

void write_automation_steps(EditorState& state, std::span<const AutomationPoint> points) {
    // Per point, the positions it lands on.
    std::vector<std::vector<std::uint64_t>> targets;
    {
        PatternChain chain;
        {
            const auto song = state.song->lock();
            // An abandoned song lock leaves the chain empty, so every point gets no targets.
            if (!song.abandoned()) chain = song->patterns;
        }
        const auto patterns = state.patterns->lock();
        // One target list is pushed per point, so targets[i] matches points[i]; an abandoned
        // pattern lock leaves the list empty and nothing is written.
        if (!patterns.abandoned())
            for (const AutomationPoint& point : points)
                targets.push_back(
                    automation_targets(chain, *patterns, state.automation_song_pos, point.step));
    }
    {
        // The song is locked afresh here rather than being held across the pattern lock.
        const auto song = state.song->lock();
        if (!song.abandoned())
            for (std::size_t i = 0; i < targets.size(); ++i)
                for (const std::uint64_t position : targets[i])
                    song->set_channel_automation(position, std::size_t(state.automation_channel),
                                                 std::nullopt, std::nullopt, state.automation_param,
                                                 points[i].value);
    }
    state.song_dirty->store(true);
}

void write_automation_step(EditorState& state, std::uint64_t step, float value) {
    const AutomationPoint point{step, value};
    // A one-element span over the local point.
    write_automation_steps(state, std::span(&point, 1));
}

}  // namespace varek
