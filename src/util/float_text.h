#pragma once
// Text of a 32-bit float as our JSON files write it: the shortest decimal that
// reads back to the same float, always with a point or an exponent so that it
// reads back as a float ("2.0", "0.3", "1e-7", "1.5e20").

#include <string>

namespace varek {

// Any thread. NaN and infinities give "null", as JSON has no form for them.
std::string shortest_f32_text(float value);

}  // namespace varek
