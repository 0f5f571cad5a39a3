#pragma once
// One variant of an enumeration, held as its index over {0, count - 1}. The
// host stores the index, so the order of the choices is part of every saved
// state. The display text of a value is the variant's name.

#include "framework/params/discrete_param.h"

#include <cstdint>
#include <span>

namespace varek {

class EnumParam final : public DiscreteParam {
public:
    // Any thread (usually the thread that builds the parameter tree). The
    // names must outlive the parameter (static tables).
    EnumParam(std::string_view name, std::span<const std::string_view> choices, int default_index)
        : DiscreteParam(ParamKind::Enum, name, 0, int(choices.size()) - 1, default_index),
          choices_(choices) {}

    // Audio thread (any thread): the current choice index, lock-free.
    int index() const { return int_value(); }
    template <class E>
    E value() const {
        return static_cast<E>(index());
    }
    // Any thread: clamps into 0 .. count - 1.
    void set_index(int index) { set_int(index); }
    template <class E>
    void set_value(E choice) {
        set_int(static_cast<int>(choice));
    }

    std::span<const std::string_view> choices() const { return choices_; }
    std::string_view choice_name(int index) const;

    std::string text_for_plain(float plain, bool with_unit) const override;
    // The exact name, else a name that differs only in case, else a choice index.
    std::optional<float> plain_for_text(std::string_view text) const override;

private:
    std::span<const std::string_view> choices_;
};

}  // namespace varek
