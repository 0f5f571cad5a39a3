/*
 * Gives an enumeration parameter its text form: plain values show as choice names, and text reads
 * back as a name or an index.
 */
#include "framework/params/enum_param.h"

#include "framework/params/value_text.h"

#include <cmath>

namespace varek {

std::string_view EnumParam::choice_name(int index) const {
    // An index outside the table gives an empty name.
    if (index < 0 || index >= int(choices_.size())) return {};
    return choices_[std::size_t(index)];
}

std::string EnumParam::text_for_plain(float plain, bool) const {
    // The round trip through the normalised form clamps into 0..count-1 and rounds, so plain 1.6
    // shows choice 2's name.
    return std::string(choice_name(int(plain_for_normalized(normalized_for_plain(plain)))));
}

std::optional<float> EnumParam::plain_for_text(std::string_view text) const {
    text = trim_text(text);
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i] == text) return float(i);
    }
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (equals_ignoring_case(choices_[i], text)) return float(i);
    }
    // Only a whole number inside 0..count-1 counts. With three choices "2" is accepted, while
    // "2.5" and "3" are not.
    auto number = parse_number_with_unit(text, {});
    if (number && *number == std::floor(*number) && *number >= 0.f && *number < float(choices_.size()))
        return *number;
    return std::nullopt;
}

}  // namespace varek
