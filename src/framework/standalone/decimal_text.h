#pragma once
// Numbers as the command line gives them.
//
// Threads: any.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

// A whole decimal number: digits 0 to 9 only, one leading plus sign allowed,
// no blanks or minus sign; a value above 4294967295 reads as nothing.
std::optional<std::uint32_t> read_unsigned_decimal(std::string_view text);

// A decimal number as a 32-bit float, optionally signed, with an optional
// exponent ("48000", "+1.25", "-5", "1e3", "inf", "nan"); a value beyond the
// float's range reads as an infinity of its sign.
std::optional<float> read_decimal_float(std::string_view text);

// The shortest decimal text that reads back as the same 32-bit float, in
// plain notation without a trailing zero or point: 1.25 gives "1.25", 48000
// gives "48000", 100/96 gives "1.0416666".
std::string shortest_float_text(float value);

}  // namespace varek
