/*
 * Pure edits on one channel's pattern for the step tools row; each takes the pattern by reference
 * and changes nothing outside it. Copy turns a 1-based step range into a pattern of its own whose
 * steps and lanes start at the copied step, and paste writes such a pattern back at a destination
 * step, so the two share one layout: entry i of the copy is step from + i of the source. Every
 * index is held to the steps and lane values actually present, so zero or oversized lengths and
 * positions from memory or a file stay in range.
 */
#include "editor/pattern/step_tool_edits.h"

#include <algorithm>
#include <array>

#include "editor/pattern/lane_param_value.h"
#include "models/lane_param.h"

namespace varek {
namespace {

// Treats 0 as 1, then clamps to lo..hi; an hi below lo collapses to lo, so held_to(0, 1, 0) gives
// 1.
std::size_t held_to(std::size_t value, std::size_t lo, std::size_t hi) {
    return std::clamp(std::max<std::size_t>(value, 1), lo, std::max(lo, hi));
}

// Copies values[first, end) of `from` (as far as it holds them) to the front
// of a list of CHANNEL_PATTERN_STEPS `blank` values.
template <class T>
std::vector<T> lane_part(const std::vector<T>& from, std::size_t first, std::size_t end, T blank) {
    // Each lane part is a full CHANNEL_PATTERN_STEPS long, the layout paste expects; a source lane
    // shorter than first leaves the whole part blank.
    std::vector<T> part(CHANNEL_PATTERN_STEPS, blank);
    const std::size_t lo = std::min(first, from.size());
    const std::size_t hi = std::min(end, from.size());
    for (std::size_t i = lo; i < hi && i - lo < part.size(); ++i) part[i - lo] = from[i];
    return part;
}

// Writes the first `count` values of `from` into `into` from `dest` on, as
// far as `into` reaches.
template <class T>
void write_lane_part(std::vector<T>& into, const std::vector<T>& from, std::size_t dest, std::size_t count) {
    // The count also stops at from.size(), so a short source lane writes only the values it has.
    const std::size_t n = std::min(from.size(), count);
    for (std::size_t i = 0; i < n && dest + i < into.size(); ++i) into[dest + i] = from[i];
}

}  // namespace

std::size_t tool_length(std::uint64_t length) {
    // Example: 0 becomes 1 and 100 becomes 64.
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(length, 1, CHANNEL_PATTERN_STEPS));
}

StepRangeFields held_range_fields(std::size_t from, std::size_t len, std::size_t to, std::uint64_t length) {
    const std::size_t n = tool_length(length);
    StepRangeFields f;
    f.from = held_to(from, 1, n);
    // The len bound depends on the held from: length 40 with from 35 allows len 1..6.
    f.len = held_to(len, 1, n - f.from + 1);
    f.to = held_to(to, 1, CHANNEL_PATTERN_STEPS);
    return f;
}

ChannelPattern copy_step_range(const ChannelPattern& pattern, std::size_t from, std::size_t len) {
    const std::size_t held = pattern.steps.size();
    // Example: from 60, len 10 on 64 held steps gives first 59 and end 64, a copy of 5 steps; from
    // 0 counts as step 1.
    const std::size_t first = std::min(std::max<std::size_t>(from, 1) - 1, held);
    const std::size_t end = std::min(std::clamp(first + len, first, held), first + CHANNEL_PATTERN_STEPS);

    ChannelPattern range;
    range.length = end - first;
    std::copy(pattern.steps.begin() + std::ptrdiff_t(first), pattern.steps.begin() + std::ptrdiff_t(end),
              range.steps.begin());
    for (const auto& [id, values] : pattern.param_lanes)
        range.param_lanes[id] = lane_part(values, first, end, 0.5f);
    for (const auto& [id, flags] : pattern.param_lanes_rnd)
        range.param_lanes_rnd[id] = lane_part(flags, first, end, false);
    return range;
}

void paste_step_range(ChannelPattern& pattern, const ChannelPattern& range, std::size_t to) {
    // A to of 0 counts as step 1, and anything past 64 pastes at step 64.
    const std::size_t dest = std::min(std::max<std::size_t>(to, 1) - 1, CHANNEL_PATTERN_STEPS - 1);
    // Example: to 62 with a 5-step range gives dest 61 and count 3, so the paste stops at step 64
    // and the length becomes 64.
    const std::size_t count = std::min<std::size_t>(
        {CHANNEL_PATTERN_STEPS - dest, static_cast<std::size_t>(std::min<std::uint64_t>(range.length, 64)),
         range.steps.size()});
    for (std::size_t i = 0; i < count && dest + i < pattern.steps.size(); ++i)
        pattern.steps[dest + i] = range.steps[i];
    for (const auto& [id, values] : range.param_lanes) {
        // A lane the pattern lacks is made full length with the blank value so the write has room;
        // an existing lane keeps its values outside the pasted places.
        auto [it, added] = pattern.param_lanes.try_emplace(id, CHANNEL_PATTERN_STEPS, 0.5f);
        write_lane_part(it->second, values, dest, count);
    }
    for (const auto& [id, flags] : range.param_lanes_rnd) {
        auto [it, added] = pattern.param_lanes_rnd.try_emplace(id, CHANNEL_PATTERN_STEPS, false);
        write_lane_part(it->second, flags, dest, count);
    }
    pattern.length = std::max<std::uint64_t>(pattern.length, std::min(dest + count, CHANNEL_PATTERN_STEPS));
}

bool mirror_pattern(ChannelPattern& pattern) {
    const std::uint64_t old = pattern.length;
    const std::uint64_t grown = std::min<std::uint64_t>(2 * old, CHANNEL_PATTERN_STEPS);
    // Length 0 doubles to 0 and 64 stays 64, so both return here with nothing changed.
    if (grown <= old) return false;
    pattern.length = grown;
    const std::size_t half = static_cast<std::size_t>(old);
    // Example: length 40 grows to 64, and only steps 1..24 are copied, to 41..64, because the loop
    // stops at the held steps.
    for (std::size_t i = 0; i < half && half + i < pattern.steps.size(); ++i)
        pattern.steps[half + i] = pattern.steps[i];
    for (auto& [id, values] : pattern.param_lanes) {
        for (std::size_t i = 0; i < half && half + i < values.size(); ++i) values[half + i] = values[i];
    }
    return true;
}

void clear_all_steps(ChannelPattern& pattern) {
    std::fill(pattern.steps.begin(), pattern.steps.end(), Step{});
}

bool can_clear_lane(LaneMode mode, std::uint8_t custom_lane) {
    if (mode == LaneMode::Trig) return false;
    if (mode == LaneMode::Custom) return custom_lane != LANE_PARAM_NONE_ID;
    return true;
}

void clear_lane(ChannelPattern& pattern, LaneMode mode, std::uint8_t custom_lane,
                const ChannelParams& channel) {
    if (!can_clear_lane(mode, custom_lane)) return;
    if (mode == LaneMode::Custom) {
        const auto lane = lane_param_from_id(custom_lane);
        if (!lane) return;
        auto it = pattern.param_lanes.find(*lane);
        if (it == pattern.param_lanes.end()) return;
        // The value comes from lane_param_normalized_value for this channel's parameters, so a
        // cleared custom lane holds the parameter's current setting rather than 0.5.
        std::fill(it->second.begin(), it->second.end(), lane_param_normalized_value(custom_lane, channel));
        return;
    }
    // Every other clearable mode resets its field on each held step; Trig never reaches here
    // because can_clear_lane refuses it.
    for (Step& step : pattern.steps) reset_lane_field(step, mode);
}

std::optional<StepRandomizeSwitches> randomize_switches(LaneMode mode) {
    StepRandomizeSwitches s;
    // Only the Custom case returns no switches; each other case turns on its own fields in a
    // default StepRandomizeSwitches.
    switch (mode) {
        case LaneMode::Trig:
            s.volume = s.pan = s.pitch = true;
            break;
        case LaneMode::Acc:
            s.accent = true;
            break;
        case LaneMode::Roll:
            s.ratchet = true;
            break;
        case LaneMode::Pitch:
            s.pitch = true;
            break;
        case LaneMode::Vol:
            s.volume = true;
            break;
        case LaneMode::Pan:
            s.pan = true;
            break;
        case LaneMode::Prob:
            s.probability = true;
            break;
        case LaneMode::Rev:
            s.reverse = true;
            break;
        case LaneMode::Nudge:
            s.micro = true;
            break;
        case LaneMode::Gate:
            s.gate = true;
            break;
        case LaneMode::Mut:
            s.mutation = true;
            break;
        case LaneMode::Morph:
            s.morph = true;
            break;
        case LaneMode::Slice:
            s.slice = true;
            break;
        case LaneMode::Custom:
            return std::nullopt;
    }
    return s;
}

const char* randomize_lane_name(LaneMode mode) {
    static constexpr std::array<const char*, 11> NAMES = {"All",  "Acc", "Roll",  "Pitch", "Vol", "Pan",
                                                          "Prob", "Rev", "Nudge", "Gate",  "Mut"};
    const auto index = static_cast<std::size_t>(mode);
    // A mode whose index falls beyond the eleven names gets "?".
    return index < NAMES.size() ? NAMES[index] : "?";
}

}  // namespace varek
