/*
 * Checks, repairs, trims and cuts UTF-8 text, with ICU's decoding macros or by spotting
 * continuation bytes (top bits 10). Checking and repairing walk the whole input. Trimming and
 * cutting return views into the caller's text, so that text must outlive the result.
 */
#include "util/utf8_text.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace varek {

bool is_valid_utf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string to_valid_utf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::string out;
    out.reserve(bytes.size());
    std::int32_t i = 0;
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c;
        // U8_NEXT moves i past each ill-formed sequence and gives a negative c, so each such
        // stretch becomes one three-byte replacement while well-formed characters are copied byte
        // for byte.
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

}  // namespace varek

#include <unicode/uchar.h>

namespace varek {

std::string_view trim_unicode_space(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c;
        // The step back stops at begin, so on text that is all space the two loops meet and the
        // result is empty.
        U8_PREV(s, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    // Example: "aé" is 61 C3 A9; with 2 bytes allowed, text[2] is the continuation byte A9, so cut
    // falls to 1 and only "a" is kept.
    std::size_t cut = max_bytes;
    // Step back over continuation bytes so a character is not split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

}  // namespace varek

namespace varek {

std::string_view utf8_first_characters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        // Only lead bytes are counted, so "héllo" with count 2 stops at the third lead byte and
        // gives the three bytes of "hé".
        if (seen == count) return text.substr(0, at);
        ++seen;
    }
    return text;
}

}  // namespace varek
