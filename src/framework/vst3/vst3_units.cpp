/*
 * Builds the unit list once: the root first, then one unit per group path in the table's order,
 * each parented through the id its parent path already got, then the unit of every parameter
 * record, looked up by its group path.
 */
#include "framework/vst3/vst3_units.h"

#include "framework/vst3/vst3_abi.h"

namespace varek {

Vst3Units::Vst3Units(const HostParamTable& table) {
    units_.push_back({VST3_ROOT_UNIT_ID, VST3_NO_PARENT_UNIT_ID, "Root"});
    by_path_.emplace("", VST3_ROOT_UNIT_ID);
    // The table lists every path after its parent.
    for (const auto& path : table.group_paths()) {
        const auto id = std::int32_t(units_.size());
        // The parent's id must already be in by_path_; a parent not yet added gives -1.
        units_.push_back({id, unit_of_group(parent_group_path(path)), std::string(group_name(path))});
        by_path_.emplace(path, id);
    }
    param_units_.reserve(table.size());
    for (const auto& record : table.records()) param_units_.push_back(unit_of_group(record.group));
}

std::int32_t Vst3Units::unit_of_group(std::string_view path) const {
    auto it = by_path_.find(std::string(path));
    return it == by_path_.end() ? -1 : it->second;
}

}  // namespace varek
