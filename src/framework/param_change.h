#pragma once
// A host's parameter change inside a block: which parameter, the new value
// (normalised, 0..1) and the sample at which it takes effect.

#include <cstdint>

#include "framework/params/host_param_table.h"
#include "util/fixed_capacity_list.h"

namespace varek {

struct HostParamChange {
    std::uint32_t timing = 0;
    const HostParamRecord* record = nullptr;
    float normalized = 0.f;
};

// A block's changes in time order (room for the most a block carries).
using HostParamChangeList = FixedCapacityList<HostParamChange>;

}  // namespace varek
