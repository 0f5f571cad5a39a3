#pragma once
// The pieces of compact JSON text the bridge writes: strings with the
// minimal escapes, plain decimal integers, and 32-bit floats in the model's
// number text (shortest round-trip digits, positional for decimal exponents
// -6..12, otherwise d.ddde±x; non-finite values as null).

#include <cstdint>
#include <string>
#include <string_view>

namespace varek {

// Appends `text` as a quoted JSON string. Any thread.
void append_json_string(std::string& out, std::string_view text);
// Appends an unsigned integer in plain decimal. Any thread.
void append_json_uint(std::string& out, std::uint64_t value);
// Appends a 32-bit float, or null when it is NaN or infinite. Any thread.
void append_json_f32(std::string& out, float value);

}  // namespace varek
