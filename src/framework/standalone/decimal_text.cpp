/*
 * Reads the command line's numbers with std::from_chars, which takes no blanks or locale forms,
 * after dropping the one leading plus sign that from_chars itself rejects. Writes floats back with
 * to_chars.
 */
#include "framework/standalone/decimal_text.h"

#include <charconv>
#include <limits>

namespace varek {

std::optional<std::uint32_t> read_unsigned_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        // Any non-digit, a second plus sign included, makes the whole text read as nothing.
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An overflow such as "4294967296" comes back as result_out_of_range and reads as nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> read_decimal_float(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float value = 0.f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here: tell huge from tiny by the exponent's sign.
        const bool tiny =
            text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
        if (tiny) return 0.f;
        const float huge = std::numeric_limits<float>::infinity();
        return text.front() == '-' ? -huge : huge;
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::string shortest_float_text(float value) {
    char text[64];
    // With no precision given, fixed format yields the shortest text that reads back as the same
    // float.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

}  // namespace varek
