#pragma once
// Comparing words that file formats and protocols spell in any letter case
// ("On", "ON", "nan"). Only ASCII letters fold; every other byte must match.
//
// Any thread.

#include <algorithm>
#include <string_view>

namespace varek {

inline char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace varek
