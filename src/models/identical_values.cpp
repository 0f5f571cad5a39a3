/*
 * Compares model values bit for bit: floats by their 32-bit patterns, vectors of trivially
 * copyable elements and whole steps by memcmp, and maps entry by entry. A pattern is compared
 * channel by channel through the channel pattern overload, which checks members in declaration
 * order and returns false at the first difference, so the cost grows only as far as the values
 * agree.
 */
#include "models/identical_values.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace varek {
namespace {

// Bit patterns, not values: 0.0f is 0x00000000 and -0.0f is 0x80000000, so they differ here
// although == calls them equal.
bool same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

template <class T>
bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    // The size test comes first, and empty vectors skip memcmp, since data() of an empty vector
    // may be null and passing null to memcmp is undefined even for zero bytes.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

bool identical(const AutoRandLaneConfig& a, const AutoRandLaneConfig& b) {
    return a.enabled == b.enabled && a.every_n_loops == b.every_n_loops && same(a.range_lo, b.range_lo) &&
           same(a.range_hi, b.range_hi) && a.step_stride == b.step_stride;
}

namespace {

// Two maps with the same keys whose values are the same by `same_value`.
template <class Map, class Same>
bool same_map(const Map& a, const Map& b, Same&& same_value) {
    if (a.size() != b.size()) return false;
    // Entries are paired by position, so two maps match only when they also iterate their keys in
    // the same order; equal sizes keep j inside b.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || !same_value(i->second, j->second)) return false;
    }
    return true;
}

}  // namespace

bool identical(const Step& a, const Step& b) {
    static_assert(std::is_trivially_copyable_v<Step>);
    return std::memcmp(&a, &b, sizeof(Step)) == 0;
}

bool identical(const ChannelPattern& a, const ChannelPattern& b) {
    if (!same_bytes(a.steps, b.steps) || a.length != b.length || a.step_rate != b.step_rate) return false;
    if (!same_map(a.param_lanes, b.param_lanes,
                  [](const auto& x, const auto& y) { return same_bytes(x, y); }))
        return false;
    // vector<bool> has no data() to compare as bytes, and a bool has no second bit pattern for the
    // same value, so == is already exact here.
    if (a.param_lanes_rnd != b.param_lanes_rnd) return false;
    // All twelve built-in lanes are compared.
    for (std::size_t i = 0; i < a.auto_rand_lanes.size(); ++i) {
        if (!identical(a.auto_rand_lanes[i], b.auto_rand_lanes[i])) return false;
    }
    if (!same_map(a.param_lane_auto_rand, b.param_lane_auto_rand,
                  [](const AutoRandLaneConfig& x, const AutoRandLaneConfig& y) { return identical(x, y); }))
        return false;
    // The sizes must match before the loop, which indexes b with a's indices.
    if (!identical(a.slice_auto_rand, b.slice_auto_rand) ||
        a.slice_boundaries.size() != b.slice_boundaries.size())
        return false;
    for (std::size_t i = 0; i < a.slice_boundaries.size(); ++i) {
        if (!same(a.slice_boundaries[i].start, b.slice_boundaries[i].start) ||
            !same(a.slice_boundaries[i].end, b.slice_boundaries[i].end))
            return false;
    }
    return true;
}

bool identical(const Pattern& a, const Pattern& b) {
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        if (!identical(a.channels[c], b.channels[c])) return false;
    }
    return true;
}

}  // namespace varek
