#pragma once
// VST3 units: the host's folders of parameters, made from the parameters'
// group paths. The root unit (id 0) holds the parameters without a group;
// every distinct group path and each of its leading parts becomes a unit,
// named after its last component and placed under the unit of the path
// without it. Units are numbered 1, 2, ... with parents before children, in
// the order the parameter list first names them.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/params/host_param_table.h"

namespace varek {

struct Vst3Unit {
    std::int32_t id = 0;
    std::int32_t parent_id = -1;  // -1 for the root
    std::string name;
};

class Vst3Units {
public:
    // Main thread (instance construction).
    explicit Vst3Units(const HostParamTable& table);

    // Any thread; fixed after construction. Index 0 is the root unit.
    const std::vector<Vst3Unit>& units() const { return units_; }
    // Any thread. The unit of the table's parameter at `index`.
    std::int32_t unit_of_param(std::size_t index) const { return param_units_[index]; }
    // Any thread. The unit of a group path ("" is the root); -1 when unknown.
    std::int32_t unit_of_group(std::string_view path) const;

private:
    std::vector<Vst3Unit> units_;
    std::unordered_map<std::string, std::int32_t> by_path_;
    std::vector<std::int32_t> param_units_;
};

}  // namespace varek
