#pragma once
// Display text of a float parameter's plain value and the way back. A
// parameter without a formatter of its own shows the plain number; one with a
// formatter (such as "Ring Freq") shows the formatter's complete text.
// Main or GUI thread: the texts allocate.

#include <optional>
#include <string>
#include <string_view>

namespace varek {

struct ValueText {
    std::string (*to_text)(float plain, int decimals) = nullptr;
    std::optional<float> (*from_text)(std::string_view text) = nullptr;
    int decimals = 2;

    bool present() const { return to_text != nullptr; }
};

// "100.00 Hz" below 1000, "1.00 kHz" from 1000 on; the kHz branch keeps at
// least one decimal. Reading accepts either unit (or none, meaning Hz), so a
// host can hand a displayed text back.
ValueText hz_then_khz(int decimals);

// A plain number for display: four significant digits (all the integer
// digits from 1000 on), no trailing zeros: "0.8", "-0.1", "0.985", "12.5",
// "120", "20000".
std::string format_plain_number(float value);

// A number with a fixed count of decimals ("100.00"); never "-0.00".
std::string format_fixed(float value, int decimals);

// A number at the start of `text`, optionally followed by white space and
// `unit` (compared without case and surrounding spaces); nothing else may follow.
std::optional<float> parse_number_with_unit(std::string_view text, std::string_view unit);

// Text helpers shared by the parameter kinds' readers.
std::string_view trim_text(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);

}  // namespace varek
