#pragma once
// What a wrapper keeps of a parameter list for the life of an instance: one
// record per entry, in list order (the host's parameter index order), and
// lookups from host id, identifier and parameter object to the record.
// Built once on the main thread when an instance is created; read-only
// afterwards, so any thread may look up.

#include "framework/params/host_param_id.h"
#include "framework/params/param_map.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varek {

struct HostParamRecord {
    std::uint32_t host_id;
    std::string identifier;
    ParamRef ref;
    std::string group;
};

class HostParamTable {
public:
    // Main thread.
    explicit HostParamTable(ParamMap entries);

    HostParamTable(const HostParamTable&) = delete;
    HostParamTable& operator=(const HostParamTable&) = delete;
    // Moving keeps the records in place, so the lookups stay valid.
    HostParamTable(HostParamTable&&) = default;

    // Any thread.
    std::size_t size() const { return records_.size(); }
    const HostParamRecord& operator[](std::size_t index) const { return records_[index]; }
    const std::vector<HostParamRecord>& records() const { return records_; }

    // Any thread. Null when nothing matches.
    const HostParamRecord* find(std::uint32_t host_id) const;
    const HostParamRecord* find(std::string_view identifier) const;
    const HostParamRecord* find(const Param* param) const;
    // Any thread. The position in list order.
    std::optional<std::size_t> index_of(std::uint32_t host_id) const;

    // Every distinct group path and each of its leading parts ("Channels 1",
    // "Channels 1/Voice A", ...), parents before children, in list order:
    // what the VST3 units and CLAP module paths are built from.
    const std::vector<std::string>& group_paths() const { return group_paths_; }

    // The first defect that would confuse a host: two identifiers with the
    // same host id, or an id in the reserved controller range. Empty when the
    // list is sound (the wrappers check this once and refuse a faulty list).
    const std::optional<std::string>& id_problem() const { return id_problem_; }

private:
    std::vector<HostParamRecord> records_;
    std::unordered_map<std::uint32_t, std::size_t> by_id_;
    std::unordered_map<std::string_view, std::size_t> by_identifier_;
    std::unordered_map<const Param*, std::size_t> by_param_;
    std::vector<std::string> group_paths_;
    std::optional<std::string> id_problem_;
};

// Any thread. The path without its last component ("" for a top-level group).
std::string_view parent_group_path(std::string_view path);
// Any thread. The last component: the name a host shows for the group.
std::string_view group_name(std::string_view path);

}  // namespace varek
