/*
 * Implements the importers' text helpers: UTF-8 repair, trimming and quote removal on
 * string_views, character stepping with ICU's U8_NEXT and U8_PREV, and strict number readings.
 * Each returned view points into the input or into the caller's storage, so it lives only as long
 * as that text. read_import_number checks the decimal grammar by hand before calling from_chars.
 * When a float is out of range, it retries the text as a double so that tiny values become zero
 * rather than nothing.
 */
#include "patch/import/import_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "util/ascii_case.h"
#include "util/utf8_text.h"

namespace varek {

// `storage` is written only when the text needs repair; the view then points into it, so `storage`
// must outlive the result.
std::string_view valid_import_text(std::string_view text, std::string& storage) {
    if (is_valid_utf8(text)) return text;
    storage = to_valid_utf8(text);
    return storage;
}

std::string_view trim_import_text(std::string_view text) {
    return trim_unicode_space(text);
}

std::string_view trim_trailing_commas(std::string_view text) {
    while (!text.empty() && text.back() == ',') text.remove_suffix(1);
    return text;
}

std::string_view strip_double_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

// A lone `"` has size 1 and stays as it is; `""` becomes empty.
std::string_view unquote(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// Below 0x80 only '0' to '9' count; above it, ICU's general category decides, so U+00BD (No)
// counts.
bool is_numeric_char(char32_t c) {
    if (c >= '0' && c <= '9') return true;
    if (c < 0x80) return false;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_DECIMAL_DIGIT_NUMBER:
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
            return true;
        default:
            return false;
    }
}

// ICU's macros count in 32 bits; a character is at most 4 bytes, so they only
// ever see a window of 4 bytes around it.
constexpr std::size_t MAX_CHAR_BYTES = 4;

char32_t next_char(std::string_view text, std::size_t& index) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data() + index);
    // The window is clamped to the bytes that remain, so a sequence cut off at the end of the text
    // reads only up to the end. `index` must be below text.size().
    const auto window = static_cast<std::int32_t>(std::min(MAX_CHAR_BYTES, text.size() - index));
    std::int32_t i = 0;
    UChar32 c;
    U8_NEXT(s, i, window, c);
    index += static_cast<std::size_t>(i);
    // U8_NEXT moves `i` past at least one byte even for an ill-formed sequence, so callers always
    // make progress.
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

namespace {

// The scalar value that ends at `end` (U+FFFD for an ill-formed byte), moving
// `end` to its first byte.
char32_t previous_char(std::string_view text, std::size_t& end) {
    // The window starts at most 4 bytes back, or at 0 near the front; `end` must be above 0.
    const std::size_t start = end - std::min(MAX_CHAR_BYTES, end);
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data() + start);
    auto i = static_cast<std::int32_t>(end - start);
    UChar32 c;
    U8_PREV(s, 0, i, c);
    end = start + static_cast<std::size_t>(i);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

}  // namespace

// Walks backwards one character at a time, dropping trailing characters until one is a digit, "."
// or "-". For "-6.0dB" it drops "B", then "d", and stops at "0". Only the tail is checked; "Sine"
// shrinks to empty.
std::string_view numeric_part(std::string_view value) {
    std::size_t end = value.size();
    while (end > 0) {
        std::size_t previous = end;
        const char32_t c = previous_char(value, previous);
        if (c == U'.' || c == U'-' || is_numeric_char(c)) break;
        end = previous;
    }
    return value.substr(0, end);
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `digits` (sign already removed, a valid decimal text) stands for a
// magnitude below 1. Only asked about texts that do not fit a double, so a
// rough decimal exponent decides.
bool is_tiny_magnitude(std::string_view digits) {
    // The digits read as 0.d… × 10^exponent10. For "123.4", exponent10 ends at 3; for "0.004", it
    // ends at -2. The magnitude is below 1 exactly when exponent10 plus the written exponent is at
    // most 0.
    std::int64_t exponent10 = 0;
    bool seen_nonzero = false;
    bool after_point = false;
    std::size_t i = 0;
    for (; i < digits.size() && digits[i] != 'e' && digits[i] != 'E'; ++i) {
        const char c = digits[i];
        if (c == '.') {
            after_point = true;
        } else if (!seen_nonzero) {
            if (c != '0') {
                seen_nonzero = true;
                if (!after_point) exponent10 = 1;
            } else if (after_point) {
                --exponent10;
            }
        } else if (!after_point) {
            ++exponent10;
        }
    }
    // Only zeros means zero, which is below 1.
    if (!seen_nonzero) return true;
    std::int64_t written = 0;
    bool negative = false;
    if (i < digits.size()) {
        ++i;
        if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
        for (; i < digits.size(); ++i) {
            // Accumulation stops once the value passes a billion, so a huge written exponent
            // cannot overflow yet still outweighs the digit count.
            if (written < 1'000'000'000) written = written * 10 + (digits[i] - '0');
        }
    }
    return exponent10 + (negative ? -written : written) <= 0;
}

}  // namespace

std::optional<float> read_import_number(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    // from_chars accepts no leading "+", so the sign is taken off here and put back at the end. A
    // second sign, as in "--1", then fails the grammar.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    for (std::string_view word : {"inf", "infinity", "nan"}) {
        // Valid spellings, but never a usable imported value.
        if (equals_ignoring_ascii_case(body, word)) return std::nullopt;
    }
    // Check the whole grammar first: from_chars would stop early and leave
    // the rest of the text unread.
    std::size_t i = 0;
    std::size_t mantissa_digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++mantissa_digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) ++i, ++mantissa_digits;
    }
    // ".5" and "5." pass; "." alone and "e5" do not.
    if (mantissa_digits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < body.size() && is_digit(body[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    // Anything after the number, white space included, rejects the whole text.
    if (i != body.size()) return std::nullopt;

    const char* first = body.data();
    const char* last = body.data() + body.size();
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // For example, "1e-50" is out of float range. As a double it is below 1, so it becomes 0.0f.
    // "1e50" as a double is 1 or more and gives nothing. "1e-400" fails even as a double, so
    // is_tiny_magnitude decides.
    if (error == std::errc::result_out_of_range) {
        // Either beyond the 32-bit range (no usable value) or so small that it
        // rounds to zero, which is a perfectly good value.
        double wide = 0.0;
        const auto [wide_end, wide_error] = std::from_chars(first, last, wide, std::chars_format::general);
        const bool tiny = wide_error == std::errc() ? std::fabs(wide) < 1.0 : is_tiny_magnitude(body);
        if (!tiny) return std::nullopt;
        value = wide_error == std::errc() ? static_cast<float>(wide) : 0.0f;
    } else if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    // Negating afterwards keeps "-0" as -0.0f.
    return negative ? -value : value;
}

std::optional<std::uint64_t> read_import_unsigned(std::string_view text) {
    // Only "+" is taken as a sign: "-1" fails the digit check, and "+" alone leaves an empty text
    // that fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checks before multiplying that value * 10 + digit still fits. 18446744073709551615
        // passes; 18446744073709551616 gives nothing.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A run ends at the first character that is not numeric, so "v2.5" gives "2". Any Nd, Nl or No
// character continues a run.
std::string_view first_numeric_run(std::string_view text) {
    std::size_t index = 0;
    std::size_t run_start = std::string_view::npos;
    while (index < text.size()) {
        const std::size_t here = index;
        const bool numeric = is_numeric_char(next_char(text, index));
        if (numeric && run_start == std::string_view::npos) run_start = here;
        if (!numeric && run_start != std::string_view::npos) return text.substr(run_start, here - run_start);
    }
    return run_start == std::string_view::npos ? std::string_view{} : text.substr(run_start);
}

}  // namespace varek
