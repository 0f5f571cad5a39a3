/*
 * Converts the on/off switch's plain values to display text and back.
 */
#include "framework/params/bool_param.h"

#include "framework/params/value_text.h"

#include <array>

namespace varek {

// Only a value above 0.5 shows "On", so 0.5 itself shows "Off"; the unit flag is ignored.
std::string BoolParam::text_for_plain(float plain, bool) const {
    return plain > 0.5f ? "On" : "Off";
}

std::optional<float> BoolParam::plain_for_text(std::string_view text) const {
    static constexpr std::array<std::string_view, 4> ON = {"on", "true", "yes", "1"};
    static constexpr std::array<std::string_view, 4> OFF = {"off", "false", "no", "0"};
    // Surrounding whitespace is trimmed first, so " Yes " reads as on; text that matches no word
    // gives no value.
    text = trim_text(text);
    for (auto word : ON) {
        if (equals_ignoring_case(word, text)) return 1.f;
    }
    for (auto word : OFF) {
        if (equals_ignoring_case(word, text)) return 0.f;
    }
    return std::nullopt;
}

}  // namespace varek
