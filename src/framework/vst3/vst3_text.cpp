/*
 * Converts texts for the fixed fields of VST3 records: UTF-8 goes into byte fields through
 * utf8_prefix, UTF-8 goes through ICU's UnicodeString into UTF-16 code units for wide fields, and
 * wide host texts come back through ICU as UTF-8.
 */
#include "framework/vst3/vst3_text.h"

#include <algorithm>
#include <cstring>

#include <unicode/unistr.h>

#include "util/utf8_text.h"

namespace varek {

void copy_vst3_text(std::string_view text, char* out, std::size_t max_bytes) {
    const std::string_view cut = utf8_prefix(text, max_bytes);
    std::memcpy(out, cut.data(), cut.size());
    // The terminator goes right after the copied bytes, so `out` needs cut.size() + 1 bytes.
    out[cut.size()] = '\0';
}

void copy_vst3_text(std::string_view text, std::int16_t* out, std::size_t max_units) {
    const icu::UnicodeString wide =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    // Example: a 130-unit text with max_units 127 keeps 127 units, or 126 when unit 126 is a lead
    // surrogate.
    std::size_t units = std::min(std::size_t(wide.length()), max_units);
    // A surrogate pair stays whole or goes whole.
    if (units > 0 && units < std::size_t(wide.length()) && U16_IS_LEAD(wide.charAt(std::int32_t(units - 1))))
        --units;
    for (std::size_t i = 0; i < units; ++i) out[i] = std::int16_t(wide.charAt(std::int32_t(i)));
    out[units] = 0;
}

std::optional<std::string> utf8_from_vst3_text(const std::int16_t* text, std::size_t max_units) {
    if (text == nullptr) return std::nullopt;
    std::size_t length = 0;
    while (length < max_units && text[length] != 0) ++length;
    icu::UnicodeString wide;
    // Going through uint16_t maps negative int16 values to units 0x8000 and above instead of
    // sign-extending them.
    for (std::size_t i = 0; i < length; ++i) wide.append(char16_t(std::uint16_t(text[i])));
    std::string utf8;
    wide.toUTF8String(utf8);
    return utf8;
}

}  // namespace varek
