#pragma once
// The parameters the automation window offers in its menu, grouped as the
// menu shows them.
//
// Threads: any (constant tables).

#include <cstdint>
#include <span>
#include <string_view>

namespace varek {

struct AutomationCategory {
    std::string_view name;
    std::span<const std::uint8_t> params;  // lane parameter ids, in menu order
};

std::span<const AutomationCategory> automation_categories();

}  // namespace varek
