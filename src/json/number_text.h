#pragma once
// Number texts of every JSON text the program writes: the shortest decimal
// that reads back as the same value, laid out plainly for moderate exponents
// and in exponent notation otherwise. Built on std::to_chars, so the host's
// locale never changes a decimal point.
//
//   f32: plain for decimal exponents -6..12   1.0  120.0  0.000001  1e-7  1e+13  -0.0
//   f64: plain for decimal exponents -5..15   (used where a double is quoted, e.g. error texts)

#include <cstddef>
#include <cstdint>
#include <string>

namespace varek {

// Room that every number text below fits in.
inline constexpr std::size_t NUMBER_TEXT_CAPACITY = 32;

// Any thread. Writes the text of `value` to `out` (NUMBER_TEXT_CAPACITY bytes)
// and returns its length; a value that is not finite is written as null.
std::size_t format_f32(float value, char* out);
std::size_t format_f64(double value, char* out);

// Any thread. The same texts as strings, and appended to a string.
std::string f32_text(float value);
std::string f64_text(double value);
void append_f32(std::string& out, float value);
void append_f64(std::string& out, double value);
void append_u64(std::string& out, std::uint64_t value);
void append_i64(std::string& out, std::int64_t value);

// Any thread. The value to write for a number that a reader requires: a NaN
// becomes `default_for_nan` (the member's default) and an infinity the largest
// finite f32 of its sign, so a saved file never holds a null that would make
// it unreadable. Finite values pass unchanged.
float storable_f32(float value, float default_for_nan);

}  // namespace varek
