/*
 * Merges a nested group's parameter list into its container's, prefixing identifiers and nesting
 * group paths.
 */
#include "framework/params/param_map.h"

namespace varek {

void append_nested_params(ParamMap& out, ParamMap nested, std::string_view prefix,
                          std::string_view group_name) {
    out.reserve(out.size() + nested.size());
    for (auto& entry : nested) {
        // With prefix "osc1." and group name "Osc 1", "gain" in group "mod" becomes "osc1.gain" in
        // "Osc 1/mod".
        entry.identifier.insert(0, prefix);
        entry.group =
            entry.group.empty() ? std::string(group_name) : std::string(group_name) + "/" + entry.group;
        out.push_back(std::move(entry));
    }
}

}  // namespace varek
