/*
 * Appends pieces of JSON text to a caller's string: quoted strings with quotes, backslashes and
 * control bytes escaped, unsigned integers through to_chars, and 32-bit floats. A float that is
 * not finite becomes null. Otherwise append_finite_f32 takes to_chars' shortest scientific text,
 * splits it into mantissa digits and a decimal exponent, and lays them out either positionally or
 * as d.ddde±x. Each function only appends, so a caller builds a document by calling them in order.
 */
#include "kalidraw/protocol/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace varek {
namespace {

// Numbers whose first significant digit has a decimal exponent in this range
// are written positionally ("0.000001", "1000000000000.0").
constexpr int POSITIONAL_MIN_EXPONENT = -6;
constexpr int POSITIONAL_MAX_EXPONENT = 12;

void append_finite_f32(std::string& out, float value) {
    // The sign comes from signbit before the magnitude is taken, so negative zero is written as
    // "-0.0".
    if (std::signbit(value)) out += '-';
    const float magnitude = std::fabs(value);
    if (magnitude == 0.f) {
        out += "0.0";
        return;
    }
    // Shortest digits that read back to the same float, as d.ddde±xx.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    // For 1234.5f the text is "1.2345e+03". It covers only the characters to_chars wrote.
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e_at = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e_at)) {
        if (c != '.') digits += c;
    }
    // For that example, digits become "12345" and exponent becomes 3. atoi accepts the explicit
    // '+' sign.
    const int exponent = std::atoi(std::string(text.substr(e_at + 1)).c_str());
    const int count = static_cast<int>(digits.size());

    if (exponent >= POSITIONAL_MIN_EXPONENT && exponent <= POSITIONAL_MAX_EXPONENT) {
        // Exponent -3 with digits "15" (0.0015) gives "0.", then two zeros, then "15".
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (count <= exponent + 1) {
            out += digits;
            out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
            out += ".0";
        } else {
            // Digits "12345" with exponent 3 split after four digits into "1234.5".
            out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
            out += '.';
            out.append(digits, static_cast<std::size_t>(exponent + 1));
        }
        return;
    }
    // Outside the positional range, 1.5e-7 gives "1.5e-7" and 1e20 gives "1e+20". The exponent is
    // written without leading zeros.
    out += digits[0];
    if (count > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    append_json_uint(out, static_cast<std::uint64_t>(std::abs(exponent)));
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += HEX[(c >> 4) & 0xf];
                    out += HEX[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void append_json_uint(std::string& out, std::uint64_t value) {
    // 24 bytes hold the 20 digits of the largest uint64.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void append_json_f32(std::string& out, float value) {
    // JSON has no literal for NaN or the infinities, so they become null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    append_finite_f32(out, value);
}

}  // namespace varek
