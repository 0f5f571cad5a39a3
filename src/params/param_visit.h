#pragma once
// Every parameter group lists its members once, in `visit_params(group, v)`,
// in host order: `v.param(id, p)` for its own parameters, then
// `v.group(prefix, name, nested)` for each nested group. The host list, the
// leaf walks and any other pass over a group are built on that one listing,
// so the order cannot drift between them.

#include "framework/params/param_map.h"

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace varek {

// Lets one `visit_params` serve both const and mutable groups.
template <class G, class T>
concept GroupOf = std::same_as<std::remove_const_t<G>, T>;

// Main thread. The group's host list: identifiers and group paths relative
// to the group (its own parameters have an empty group path).
template <class Group>
ParamMap list_params(Group& group);

namespace detail {

struct ParamListCollector {
    ParamMap entries;

    template <class P>
    void param(std::string_view id, P& p) {
        entries.push_back({std::string(id), ParamRef{p.kind(), &p}, {}});
    }
    template <class Group>
    void group(std::string_view prefix, std::string_view name, Group& nested) {
        append_nested_params(entries, list_params(nested), prefix, name);
    }
};

template <class F>
struct EachParam {
    F& f;

    template <class P>
    void param(std::string_view, P& p) {
        f(p);
    }
    template <class Group>
    void group(std::string_view, std::string_view, Group& nested) {
        visit_params(nested, *this);
    }
};

}  // namespace detail

template <class Group>
ParamMap list_params(Group& group) {
    detail::ParamListCollector collector;
    visit_params(group, collector);
    return std::move(collector.entries);
}

// Any thread (the audio thread included: no allocation). Calls f with every
// parameter of the group and its nested groups, typed (FloatParam&,
// BoolParam&, ...), in host order.
template <class Group, class F>
void for_each_param(Group& group, F&& f) {
    detail::EachParam<std::remove_reference_t<F>> visitor{f};
    visit_params(group, visitor);
}

}  // namespace varek
