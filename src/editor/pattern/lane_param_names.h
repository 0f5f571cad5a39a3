#pragma once
// The names the pattern editor shows for parameter lanes (lane ids 1..108,
// all but 84), and the groups of the menu that adds a custom lane. Filter
// Model (31) and Braids Wave (107) have names but are never offered: a
// stepped choice makes no sense as a lane of values.
//
// Threads: any (constant tables).

#include <cstdint>
#include <span>
#include <string_view>

namespace varek {

struct LaneParamName {
    std::uint8_t id;
    std::string_view name;
};

struct LaneParamGroup {
    std::string_view name;
    std::span<const std::uint8_t> ids;
};

// In the order the editor lists them.
std::span<const LaneParamName> lane_param_display_names();
std::span<const LaneParamGroup> lane_param_groups();

// The display name of lane `id`; empty when it has none.
std::string_view lane_param_display_name(std::uint8_t id);

}  // namespace varek
