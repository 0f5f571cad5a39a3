/*
 * Turns an integer parameter's plain value into display text and back, so that only whole numbers
 * inside the range are shown or returned.
 */
#include "framework/params/int_param.h"

#include "framework/params/value_text.h"

#include <algorithm>
#include <cmath>

namespace varek {

std::string IntParam::text_for_plain(float plain, bool with_unit) const {
    std::string text = format_fixed(plain_for_normalized(normalized_for_plain(plain)), 0);
    if (with_unit) text += unit();
    return text;
}

std::optional<float> IntParam::plain_for_text(std::string_view text) const {
    auto plain = parse_number_with_unit(text, unit());
    if (!plain) return std::nullopt;
    // Clamps before rounding: with a range of 0..10, "7.6" gives 8 and "12" gives 10.
    return float(std::lround(std::clamp(*plain, float(min()), float(max()))));
}

}  // namespace varek
