#pragma once
// The 15 modulation slots that every LFO and modulation envelope carries:
// slot n (1..15) routes the source to the target "Mn Dest" (one of the 109
// lane targets, None by default) scaled by "Mn Amt" (-100..100, 0 by default).

#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace varek {

inline constexpr std::size_t MOD_SLOTS = 15;

struct ModSlot {
    EnumParam dest;
    FloatParam amt;

    // Any thread. `index` 0..14 is slot 1..15.
    explicit ModSlot(std::size_t index);
};

using ModSlots = std::array<ModSlot, MOD_SLOTS>;

// Any thread. Slots 1..15 at their defaults.
ModSlots make_mod_slots();

// Any thread. "m1_dest" .. "m15_dest" and "m1_amt" .. "m15_amt".
std::string_view mod_slot_dest_id(std::size_t index);
std::string_view mod_slot_amt_id(std::size_t index);

// Lists the slots in order, destination before amount.
template <class Slots, class V>
void visit_mod_slots(Slots& slots, V&& v) {
    for (std::size_t i = 0; i < MOD_SLOTS; ++i) {
        v.param(mod_slot_dest_id(i), slots[i].dest);
        v.param(mod_slot_amt_id(i), slots[i].amt);
    }
}

}  // namespace varek
