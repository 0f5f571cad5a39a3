/*
 * Formats parameter numbers for display and reads them back. One leading-number reader splits a
 * text into a number and the text after it, and the plain and Hz/kHz readers then accept or reject
 * that rest as a unit.
 */
#include "framework/params/value_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace varek {

namespace {

// Splits "12.5 kHz" into 12.5 and "kHz"; nothing when no number leads.
std::optional<std::pair<float, std::string_view>> leading_number(std::string_view text) {
    text = trim_text(text);
    // std::from_chars does not take a leading '+', so it is dropped here: "+3 dB" reads as 3.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0.f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" as numbers; the finiteness check turns those away.
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    return std::pair{
        value, trim_text(std::string_view(end, static_cast<std::size_t>(text.data() + text.size() - end)))};
}

std::string hz_or_khz_text(float plain, int decimals) {
    if (plain < 1000.f) return format_fixed(plain, decimals) + " Hz";
    // 1500 with 0 decimals divides to 1.5 and keeps one decimal: "1.5 kHz".
    return format_fixed(plain / 1000.f, std::max(decimals, 1)) + " kHz";
}

std::optional<float> hz_or_khz_value(std::string_view text) {
    auto number = leading_number(text);
    if (!number) return std::nullopt;
    auto [value, rest] = *number;
    if (rest.empty() || equals_ignoring_case(rest, "Hz")) return value;
    if (equals_ignoring_case(rest, "kHz")) return value * 1000.f;
    return std::nullopt;
}

}  // namespace

std::string_view trim_text(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

ValueText hz_then_khz(int decimals) {
    return ValueText{hz_or_khz_text, hz_or_khz_value, decimals};
}

std::string format_plain_number(float value) {
    const double magnitude = std::fabs(double(value));
    // Decimals are 3 minus the floor of log10 of the magnitude, clamped to 0..4. For 12.5 that is
    // 3 - 1 = 2, giving "12.50" and then "12.5". For 0.0123 it is 5, clamped to 4. Zero has no
    // logarithm and gets 0 decimals.
    const int decimals = magnitude > 0.0 ? std::clamp(3 - int(std::floor(std::log10(magnitude))), 0, 4) : 0;
    std::string text = format_fixed(value, decimals);
    // Zeros are trimmed only after a decimal point, so "120" keeps its zero.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::string format_fixed(float value, int decimals) {
    decimals = std::clamp(decimals, 0, 9);
    // A value that rounds to zero shows as "0.00", never "-0.00".
    if (std::fabs(double(value)) < 0.5 * std::pow(10.0, -decimals)) value = 0.f;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(value));
    return buffer;
}

std::optional<float> parse_number_with_unit(std::string_view text, std::string_view unit) {
    auto number = leading_number(text);
    if (!number) return std::nullopt;
    auto [value, rest] = *number;
    // Both sides are compared after trimming. With an empty unit, only a bare number is accepted,
    // so "5 ms" reads as 5 for unit "ms" but as nothing for unit "s".
    if (rest.empty() || (!trim_text(unit).empty() && equals_ignoring_case(rest, trim_text(unit))))
        return value;
    return std::nullopt;
}

}  // namespace varek
