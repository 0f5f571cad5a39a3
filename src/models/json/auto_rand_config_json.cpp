/*
 * Reads and writes one AutoRandLaneConfig as JSON, and a list of them for the built-in lanes. The
 * parser accepts either a map, whose member names are turned into indices of CONFIG_MEMBERS and
 * dispatched to read_config_member, or a sequence read by position with the same indices. Both
 * forms fill a local copy and store it only when everything succeeded.
 */
#include "models/json/auto_rand_config_json.h"

#include <string_view>
#include <vector>

namespace varek {
namespace {

// The positions here are the member numbers read_config_member switches on and the order of the
// array form, so this list, the switch and the writer must keep one order.
constexpr std::array<std::string_view, 5> CONFIG_MEMBERS = {"enabled", "every_n_loops", "range_lo",
                                                            "range_hi", "step_stride"};
// Its bounds, 0 and 1, stand in for bounds that are not finite when writing.
constexpr AutoRandLaneConfig DEFAULT_CONFIG{};

bool read_config_member(JsonReader& r, AutoRandLaneConfig& c, int member) {
    switch (member) {
        case 0:
            return r.read_bool(c.enabled);
        case 1:
            return r.read_u32(c.every_n_loops);
        case 2:
            return r.read_f32(c.range_lo);
        case 3:
            return r.read_f32(c.range_hi);
        // Index 4, step_stride.
        default:
            return r.read_u32(c.step_stride);
    }
}

}  // namespace

void write_auto_rand_config(JsonWriter& w, const AutoRandLaneConfig& c) {
    w.begin_object();
    w.member_bool("enabled", c.enabled);
    w.member_u64("every_n_loops", c.every_n_loops);
    w.member_required_f32("range_lo", c.range_lo, DEFAULT_CONFIG.range_lo);
    w.member_required_f32("range_hi", c.range_hi, DEFAULT_CONFIG.range_hi);
    w.member_u64("step_stride", c.step_stride);
    w.end_object();
}

bool parse_auto_rand_lane_config(JsonReader& r, AutoRandLaneConfig& out) {
    // A local copy, so a failure partway through leaves `out` as it was.
    AutoRandLaneConfig c;
    const bool ok = r.read_struct(
        "struct AutoRandLaneConfig",
        [&](JsonMap& map) {
            MemberSet members(CONFIG_MEMBERS);
            if (!read_members(map, members, [&](int member) { return read_config_member(r, c, member); })) {
                return false;
            }
            // Every one of the five members must have appeared in the object; the first missing
            // one fails through require.
            for (int member = 0; member < int(CONFIG_MEMBERS.size()); ++member) {
                if (!members.require(r, member)) return false;
            }
            return true;
        },
        [&](JsonSeq& seq) {
            for (int member = 0; member < int(CONFIG_MEMBERS.size()); ++member) {
                bool has = false;
                if (!seq.next(has)) return false;
                // An array shorter than five fails with the count read so far: [true, 1, 0.0]
                // fails at member 3, reported as length 3.
                if (!has)
                    return r.fail_invalid_length(std::size_t(member),
                                                 "struct AutoRandLaneConfig with 5 elements");
                if (!read_config_member(r, c, member)) return false;
            }
            return true;
        });
    if (ok) out = c;
    return ok;
}

bool read_auto_rand_config(JsonReader& r, std::array<AutoRandLaneConfig, AUTO_RAND_LANE_COUNT>& out) {
    std::vector<AutoRandLaneConfig> entries;
    // The whole list is read and every entry checked before any lane changes, so a bad entry
    // leaves `out` untouched.
    if (!read_list(r, entries, parse_auto_rand_lane_config)) return false;
    for (std::size_t lane = 0; lane < AUTO_RAND_LANE_COUNT; ++lane) {
        // With 3 entries, lanes 0 to 2 come from the text and lanes 3 to 11 get the default. With
        // 15 entries, entries 12 to 14 are ignored.
        out[lane] = lane < entries.size() ? entries[lane] : AutoRandLaneConfig{};
    }
    return true;
}

}  // namespace varek
