#pragma once
// One entry of a parameter list as the wrappers register it with a host:
// the identifier that hosts store, the parameter (by reference into the tree,
// never a copy) and the "/"-separated group path ("" at the root).

#include "framework/params/param.h"

#include <string>
#include <vector>

namespace varek {

struct ParamRef {
    ParamKind kind;
    Param* param;
};

struct ParamMapEntry {
    std::string identifier;
    ParamRef ref;
    std::string group;
};

using ParamMap = std::vector<ParamMapEntry>;

// Main thread. Appends a nested group's list to its container's: every
// identifier gets `prefix` in front; an entry without a group gets
// `group_name`, one with a group gets "group_name/group".
void append_nested_params(ParamMap& out, ParamMap nested, std::string_view prefix,
                          std::string_view group_name);

}  // namespace varek
