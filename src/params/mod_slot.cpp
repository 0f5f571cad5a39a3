/*
 * Builds the modulation slots from fixed tables of ids and display names. Each table is indexed by
 * the 0-based slot number. make_mod_slots expands an index sequence so that every slot is
 * constructed with its own index. The id functions read the same tables that visit_mod_slots uses
 * when it lists the slots.
 */
#include "params/mod_slot.h"

#include "models/lane_param.h"

#include <span>
#include <utility>

namespace varek {

namespace {

// Entry i belongs to slot i+1. For example, index 0 gives "m1_dest", and index 14 gives
// "m15_dest".
constexpr std::string_view DEST_IDS[MOD_SLOTS] = {"m1_dest",  "m2_dest",  "m3_dest",  "m4_dest",  "m5_dest",
                                                  "m6_dest",  "m7_dest",  "m8_dest",  "m9_dest",  "m10_dest",
                                                  "m11_dest", "m12_dest", "m13_dest", "m14_dest", "m15_dest"};
constexpr std::string_view AMT_IDS[MOD_SLOTS] = {"m1_amt",  "m2_amt",  "m3_amt",  "m4_amt",  "m5_amt",
                                                 "m6_amt",  "m7_amt",  "m8_amt",  "m9_amt",  "m10_amt",
                                                 "m11_amt", "m12_amt", "m13_amt", "m14_amt", "m15_amt"};
constexpr std::string_view DEST_NAMES[MOD_SLOTS] = {
    "M1 Dest", "M2 Dest",  "M3 Dest",  "M4 Dest",  "M5 Dest",  "M6 Dest",  "M7 Dest", "M8 Dest",
    "M9 Dest", "M10 Dest", "M11 Dest", "M12 Dest", "M13 Dest", "M14 Dest", "M15 Dest"};
constexpr std::string_view AMT_NAMES[MOD_SLOTS] = {"M1 Amt",  "M2 Amt",  "M3 Amt",  "M4 Amt",  "M5 Amt",
                                                   "M6 Amt",  "M7 Amt",  "M8 Amt",  "M9 Amt",  "M10 Amt",
                                                   "M11 Amt", "M12 Amt", "M13 Amt", "M14 Amt", "M15 Amt"};

// Expands to {ModSlot(0), …, ModSlot(14)}. The index sequence is needed because ModSlot has only
// an explicit constructor that takes an index, so the array cannot be default-filled.
template <std::size_t... I>
ModSlots make_slots(std::index_sequence<I...>) {
    return {ModSlot(I)...};
}

}  // namespace

// The destination offers the LANE_PARAM_COUNT lane-parameter names as its choices and starts at
// choice 0.
ModSlot::ModSlot(std::size_t index)
    : dest(DEST_NAMES[index], std::span(lane_param_names(), LANE_PARAM_COUNT), 0),
      amt(AMT_NAMES[index], 0.f, FloatRange::linear(-100.f, 100.f)) {}

ModSlots make_mod_slots() {
    return make_slots(std::make_index_sequence<MOD_SLOTS>{});
}

// The arrays are indexed directly, so the index must be below MOD_SLOTS.
std::string_view mod_slot_dest_id(std::size_t index) {
    return DEST_IDS[index];
}
std::string_view mod_slot_amt_id(std::size_t index) {
    return AMT_IDS[index];
}

}  // namespace varek
