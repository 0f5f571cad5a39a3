#pragma once
// A group's parameters as plain numbers, for comparing two trees or a tree
// before and after a change.

#include <utility>
#include <vector>

#include "params/param_visit.h"

namespace varek::test {

// Every parameter of the group in host order: (current value, default), plain.
template <class Group>
std::vector<std::pair<float, float>> values_and_defaults(const Group& group) {
    std::vector<std::pair<float, float>> out;
    for_each_param(group,
                   [&](const Param& p) { out.emplace_back(p.plain_value(), p.default_plain_value()); });
    return out;
}

}  // namespace varek::test
