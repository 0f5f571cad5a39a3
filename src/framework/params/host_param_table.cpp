/*
 * Builds the wrapper's parameter table in one pass. Each entry becomes a record with its hashed
 * host id. The records are then indexed by host id, identifier and parameter pointer, the first id
 * defect is noted, and the group paths are collected. The lookups return pointers into records_,
 * and the identifier index keys view the records' own strings, so records_ must not grow or change
 * after construction.
 */
#include "framework/params/host_param_table.h"

#include <unordered_set>

namespace varek {

HostParamTable::HostParamTable(ParamMap entries) {
    // Reserving up front means the vector never regrows while the records are added.
    records_.reserve(entries.size());
    for (auto& entry : entries) {
        records_.push_back({host_param_id(entry.identifier), std::move(entry.identifier), entry.ref,
                            std::move(entry.group)});
    }
    by_id_.reserve(records_.size());
    by_identifier_.reserve(records_.size());
    by_param_.reserve(records_.size());
    std::unordered_set<std::string_view> known_groups;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const auto& record = records_[i];
        // emplace keeps the first index for a repeated id, so find(host_id) returns the earlier
        // record. Only the first problem found is kept.
        auto [earlier, fresh] = by_id_.emplace(record.host_id, i);
        if (!fresh && !id_problem_) {
            id_problem_ = "parameters \"" + records_[earlier->second].identifier + "\" and \"" +
                          record.identifier + "\" share the host id " + std::to_string(record.host_id);
        }
        // Checked after the collision test, so a record that both collides and falls in the
        // reserved range reports the collision.
        if (record.host_id >= FIRST_RESERVED_HOST_PARAM_ID && !id_problem_) {
            id_problem_ =
                "parameter \"" + record.identifier + "\" has a host id in the reserved controller range";
        }
        // A repeated identifier or parameter pointer also keeps its first record.
        by_identifier_.emplace(record.identifier, i);
        by_param_.emplace(record.ref.param, i);

        // Leading parts first, so that every group's parent precedes it.
        std::string_view path = record.group;
        std::size_t slash = 0;
        // Walking "A/B/C" adds "A", "A/B" and "A/B/C", each only once, so a later "A/D" adds just
        // "A/D". An empty group adds nothing.
        while (!path.empty()) {
            slash = path.find('/', slash);
            std::string_view part = path.substr(0, slash);
            if (known_groups.insert(part).second) group_paths_.emplace_back(part);
            if (slash == std::string_view::npos) break;
            ++slash;
        }
    }
}

const HostParamRecord* HostParamTable::find(std::uint32_t host_id) const {
    auto it = by_id_.find(host_id);
    return it == by_id_.end() ? nullptr : &records_[it->second];
}

const HostParamRecord* HostParamTable::find(std::string_view identifier) const {
    auto it = by_identifier_.find(identifier);
    return it == by_identifier_.end() ? nullptr : &records_[it->second];
}

const HostParamRecord* HostParamTable::find(const Param* param) const {
    auto it = by_param_.find(param);
    return it == by_param_.end() ? nullptr : &records_[it->second];
}

std::optional<std::size_t> HostParamTable::index_of(std::uint32_t host_id) const {
    auto it = by_id_.find(host_id);
    if (it == by_id_.end()) return std::nullopt;
    // The stored index is the position in records_, which is list order.
    return it->second;
}

std::string_view parent_group_path(std::string_view path) {
    auto slash = path.rfind('/');
    // "A/B/C" gives "A/B"; "A" gives an empty view.
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::string_view group_name(std::string_view path) {
    auto slash = path.rfind('/');
    // "A/B/C" gives "C"; a path without a slash is returned whole.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace varek
