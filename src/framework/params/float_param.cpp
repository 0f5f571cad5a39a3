/*
 * Converts a float parameter to text and back, preferring its ValueText functions over the plain
 * number format.
 */
#include "framework/params/float_param.h"

namespace varek {

std::string FloatParam::text_for_plain(float plain, bool with_unit) const {
    // A custom formatter ignores the unit flag and uses its own decimal count.
    if (value_text_.present()) return value_text_.to_text(plain, value_text_.decimals);
    std::string text = format_plain_number(plain);
    if (with_unit) text += unit();
    return text;
}

std::optional<float> FloatParam::plain_for_text(std::string_view text) const {
    auto plain = value_text_.from_text ? value_text_.from_text(text) : parse_number_with_unit(text, unit());
    if (!plain) return std::nullopt;
    // Parsed values are held to the range, so text beyond either end still sets that end.
    return range_.clamp(*plain);
}

}  // namespace varek
