#include "util/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace varek {

namespace {

// Plain decimal notation is kept while the point stays within 13 digits of
// the first digit; smaller and larger magnitudes switch to an exponent.
constexpr int PLAIN_DIGITS_MAX = 13;
constexpr int PLAIN_LEADING_ZEROS_MAX = 5;

}  // namespace

std::string shortest_f32_text(float value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    std::string out = std::signbit(value) ? "-" : "";
    if (value == 0.f) {
        return out + "0.0";
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    (void)ec;
    // buf holds d[.ddd]e±XX: collect the digits and the decimal exponent.
    std::string digits;
    const char* p = buf;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') {
            digits += *p;
        }
    }
    const int exponent = std::atoi(std::string(p + 1, static_cast<const char*>(end)).c_str());
    const int length = static_cast<int>(digits.size());
    const int point = exponent + 1;  // digits before the decimal point
    const int k = point - length;

    if (k >= 0 && point <= PLAIN_DIGITS_MAX) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (point > 0 && point <= PLAIN_DIGITS_MAX) {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (point > -(PLAIN_LEADING_ZEROS_MAX + 1) && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(point - 1);
    }
    return out;
}

}  // namespace varek
