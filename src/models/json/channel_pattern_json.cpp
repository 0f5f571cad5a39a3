/*
 * Reads and writes a ChannelPattern as JSON, building on the step, lane map, list and
 * auto-randomise readers and writers. The Member enum numbers the members. Those numbers index
 * CHANNEL_PATTERN_MEMBERS, drive read_member's switch and give the positions of the array form, so
 * the three must stay in one order. Reading fills a local pattern that starts from
 * ChannelPattern's defaults, so any member the text leaves out keeps its default, and the result
 * reaches `out` only on success. Slice boundaries are written and read as two-element arrays.
 */
#include "models/json/channel_pattern_json.h"

#include <array>
#include <string_view>

#include "models/json/auto_rand_config_json.h"
#include "models/json/lane_param_json.h"
#include "models/json/list_json.h"
#include "models/json/step_json.h"

namespace varek {
namespace {

// Same order as Member and as write_channel_pattern; the array form reads values by these
// positions.
constexpr std::array<std::string_view, 9> CHANNEL_PATTERN_MEMBERS = {"steps",
                                                                     "length",
                                                                     "step_rate",
                                                                     "param_lanes",
                                                                     "param_lanes_rnd",
                                                                     "auto_rand_lanes",
                                                                     "param_lane_auto_rand",
                                                                     "slice_auto_rand",
                                                                     "slice_boundaries"};

// The order matters beyond naming: read_channel_pattern treats every member after LENGTH as
// optional by comparing numbers.
enum Member : int {
    STEPS,
    LENGTH,
    STEP_RATE,
    PARAM_LANES,
    PARAM_LANES_RND,
    AUTO_RAND_LANES,
    PARAM_LANE_AUTO_RAND,
    SLICE_AUTO_RAND,
    SLICE_BOUNDARIES,
};

// The value a lane shows as unlocked.
constexpr float UNLOCKED_LANE_VALUE = 0.5f;

bool read_member(JsonReader& r, ChannelPattern& p, int member) {
    switch (member) {
        case STEPS:
            return read_steps(r, p.steps);
        case LENGTH:
            return r.read_usize(p.length);
        case STEP_RATE:
            return read_step_rate(r, p.step_rate);
        case PARAM_LANES:
            // The three target-keyed maps share read_lane_param_map and differ only in the reader
            // used for each value.
            return read_lane_param_map(r, p.param_lanes, read_f32_list);
        case PARAM_LANES_RND:
            return read_lane_param_map(r, p.param_lanes_rnd, read_bool_list);
        case AUTO_RAND_LANES:
            return read_auto_rand_config(r, p.auto_rand_lanes);
        case PARAM_LANE_AUTO_RAND:
            return read_lane_param_map(r, p.param_lane_auto_rand, parse_auto_rand_lane_config);
        case SLICE_AUTO_RAND:
            return parse_auto_rand_lane_config(r, p.slice_auto_rand);
        // SLICE_BOUNDARIES, the last member.
        default:
            return read_slice_boundaries(r, p.slice_boundaries);
    }
}

bool read_slice_boundary(JsonReader& r, SliceBoundary& out) {
    // Exactly two floats: position 0 goes to start, position 1 to end.
    return read_fixed_array(r, "a tuple of size 2", 2, [&](JsonReader& reader, std::size_t i) {
        return reader.read_f32(i == 0 ? out.start : out.end);
    });
}

}  // namespace

void write_channel_pattern(JsonWriter& w, const ChannelPattern& p) {
    w.begin_object();
    w.key("steps");
    w.begin_array();
    // Every step held is written, whatever the count; nothing is cut to `length` or to 64.
    for (const Step& step : p.steps) write_step(w, step);
    w.end_array();
    w.member_u64("length", p.length);
    w.member_string("step_rate", step_rate_name(p.step_rate));
    w.key("param_lanes");
    write_lane_param_map(w, p.param_lanes, [](JsonWriter& writer, const std::vector<float>& values) {
        // A lane value that is not finite is written as 0.5, so a NaN lock reads back as the
        // unlocked value.
        write_f32_list(writer, values, UNLOCKED_LANE_VALUE);
    });
    w.key("param_lanes_rnd");
    write_lane_param_map(w, p.param_lanes_rnd, write_bool_list);
    w.key("auto_rand_lanes");
    w.begin_array();
    for (const AutoRandLaneConfig& config : p.auto_rand_lanes) write_auto_rand_config(w, config);
    w.end_array();
    w.key("param_lane_auto_rand");
    write_lane_param_map(w, p.param_lane_auto_rand, write_auto_rand_config);
    w.key("slice_auto_rand");
    write_auto_rand_config(w, p.slice_auto_rand);
    w.key("slice_boundaries");
    w.begin_array();
    for (const SliceBoundary& slice : p.slice_boundaries) {
        w.begin_array();
        // A slice bound that is not finite is written as 0.
        w.write_required_f32(slice.start, 0.f);
        w.write_required_f32(slice.end, 0.f);
        w.end_array();
    }
    w.end_array();
    w.end_object();
}

bool read_channel_pattern(JsonReader& r, ChannelPattern& out) {
    // Starts from the defaults: 64 default steps, length 16 and s16, replaced only by members the
    // text supplies.
    ChannelPattern p;
    const bool ok = r.read_struct(
        "struct ChannelPattern",
        [&](JsonMap& map) {
            MemberSet members(CHANNEL_PATTERN_MEMBERS);
            // Only these two are required. Missing members keep the defaults of `p`.
            return read_members(map, members, [&](int member) { return read_member(r, p, member); }) &&
                   members.require(r, STEPS) && members.require(r, LENGTH);
        },
        [&](JsonSeq& seq) {
            for (int member = 0; member < int(CHANNEL_PATTERN_MEMBERS.size()); ++member) {
                bool has = false;
                if (!seq.next(has)) return false;
                if (!has) {
                    // An array ending before steps or length fails. One ending at step_rate or
                    // later succeeds: [[...], 16] gives a pattern with those steps and length 16
                    // and defaults for the rest.
                    return member > LENGTH || r.fail_invalid_length(std::size_t(member),
                                                                    "struct ChannelPattern with 9 elements");
                }
                if (!read_member(r, p, member)) return false;
            }
            return true;
        });
    // Moved only on success, so a failed read leaves `out` unchanged.
    if (ok) out = std::move(p);
    return ok;
}

bool read_step_rate(JsonReader& r, StepRate& out) {
    std::size_t index = 0;
    if (!r.read_unit_variant(STEP_RATE_NAMES, index)) return false;
    // The index is the name's position in STEP_RATE_NAMES, so that list must follow the enumerator
    // order of StepRate.
    out = static_cast<StepRate>(index);
    return true;
}

bool read_slice_boundaries(JsonReader& r, std::vector<SliceBoundary>& out) {
    return read_list(r, out, read_slice_boundary);
}

}  // namespace varek
