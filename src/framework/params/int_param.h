#pragma once
// An integer parameter over a linear range, shown as the plain integer.

#include "framework/params/discrete_param.h"

namespace varek {

class IntParam final : public DiscreteParam {
public:
    // Any thread (usually the thread that builds the parameter tree).
    IntParam(std::string_view name, int default_value, int min, int max)
        : DiscreteParam(ParamKind::Int, name, min, max, default_value) {}

    // Audio thread (any thread): the current value, lock-free.
    int value() const { return int_value(); }
    // Any thread: clamps into the range.
    void set_value(int value) { set_int(value); }

    std::string text_for_plain(float plain, bool with_unit) const override;
    std::optional<float> plain_for_text(std::string_view text) const override;
};

}  // namespace varek
