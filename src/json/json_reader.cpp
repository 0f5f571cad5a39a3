/*
 * Reads one JSON text on demand: the caller asks for the value it expects next (boolean, number,
 * string, option, variant, sequence element or map key), and the reader skips whitespace and
 * parses only that value from index_. Every method returns false on failure. Only the first
 * failure's message is kept in error_, and it gets one position: where a syntax error is found, or
 * where reading stopped when fix_position follows a type or value error. Strings come back as
 * views into the text or into the shared scratch_ buffer, and the next string that needs copying
 * or repair overwrites scratch_. JsonSeq and JsonMap step through container elements, MemberSet
 * records which record fields were matched, and finish checks that only whitespace follows the top
 * value.
 */
#include "json/json_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "util/utf8_text.h"

namespace varek {

namespace {

constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Exact powers of ten: a significand below 2^53 multiplied or divided by one
// of them is rounded once, so the result is the correctly rounded double.
constexpr double EXACT_POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Round to the nearest f32; beyond the f32 range an infinity of the same sign.
float to_nearest_f32(double d) {
    // Halfway between the largest f32 and 2^128; ties go to the even 2^128.
    constexpr double OVERFLOW_FROM = 0x1.ffffffp127;
    // Example: 3.5e38 is above OVERFLOW_FROM and gives +inf, while 3.4e38 is below it and casts to
    // the nearest finite f32.
    if (d >= OVERFLOW_FROM) return std::numeric_limits<float>::infinity();
    if (d <= -OVERFLOW_FROM) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// Writes one code point as 1 to 4 UTF-8 bytes, chosen by its size. Example: U+00E9 gives 0xC3
// (0xC0|3) and 0xA9 (0x80|0x29). Callers pass scalar values only, because parse_escape rejects
// lone surrogates and combines pairs first.
void push_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Returns -1 for any non-hex byte, and parse_hex4 reports that as an invalid escape.
int hex_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

JsonReader::JsonReader(std::string_view text) : text_(text) {}

// ---- characters and errors -----------------------------------------------

int JsonReader::parse_whitespace() {
    // Stops at the first non-whitespace byte without consuming it and returns it as 0..255. At the
    // end of the text it returns END.
    while (index_ < text_.size()) {
        const char c = text_[index_];
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
        ++index_;
    }
    return END;
}

// Succeeds only if nothing failed earlier and only whitespace remains. Any other byte is reported
// as trailing characters at that byte.
bool JsonReader::finish() {
    if (failed_) return false;
    if (parse_whitespace() == END) return true;
    return fail_syntax_at_peek(JsonSyntax::TrailingCharacters);
}

// Keeps only the first message, so failures reported while callers unwind leave it untouched. The
// result is always false, so callers can write return fail(...).
bool JsonReader::fail(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_.message = std::move(message);
    }
    return false;
}

bool JsonReader::place_error(std::size_t at) {
    // An error keeps the position it was first given, so an enclosing reader's later fix_position
    // cannot move it.
    if (error_.placed()) return false;
    const std::size_t line_start = [&] {
        // The search starts at at-1 so that a newline at at-1 still counts as the end of the
        // previous line. With at 0 there is nothing before it to search.
        const std::size_t nl = at == 0 ? std::string_view::npos : text_.rfind('\n', at - 1);
        return nl == std::string_view::npos ? std::size_t(0) : nl + 1;
    }();
    std::size_t line = 1;
    // Counting newlines is linear in the offset, but it runs at most once for each error.
    for (std::size_t i = 0; i < line_start; ++i) line += text_[i] == '\n';
    error_.line = line;
    error_.column = at - line_start;
    return false;
}

// Places the error at index_, which is just past the byte most recently consumed. After next_char
// has read a wrong byte, this is that byte's 1-based column.
bool JsonReader::fail_syntax(JsonSyntax code) {
    if (failed_) return false;
    fail(std::string(json_syntax_text(code)));
    return place_error(index_);
}

bool JsonReader::fail_syntax_at_peek(JsonSyntax code) {
    if (failed_) return false;
    fail(std::string(json_syntax_text(code)));
    // Places the error one past the byte not yet consumed, giving its 1-based column. At the end
    // of the text the position clamps to the text size, so an EOF error points just past the last
    // byte.
    return place_error(index_ + 1 < text_.size() ? index_ + 1 : text_.size());
}

// Gives an unplaced error (a type, value or field rule) the current position, normally just after
// the value that broke the rule. It returns false in every case, so ok || fix_position() passes
// success through and turns failure into a placed failure.
bool JsonReader::fix_position() {
    if (failed_) place_error(index_);
    return false;
}

// The caller has already eaten the first letter. Example: "tru" at the end of the text gives
// EofWhileParsingValue, and "trux" gives ExpectedSomeIdent at 'x'.
bool JsonReader::parse_ident(const char* rest) {
    for (; *rest; ++rest) {
        const int c = next_char();
        if (c == END) return fail_syntax(JsonSyntax::EofWhileParsingValue);
        if (c != *rest) return fail_syntax(JsonSyntax::ExpectedSomeIdent);
    }
    return true;
}

// Consumes the whole unexpected scalar so that the message can quote it and the error is placed
// after it. Example: reading a u8 from "abc" gives invalid type: string "abc", expected u8.
// Brackets are not consumed, so for a container the position stays just before it.
bool JsonReader::fail_invalid_type_at_peek(std::string_view expected) {
    if (failed_) return false;
    const int c = peek();
    std::string found;
    switch (c) {
        case 'n':
            eat_char();
            if (!parse_ident("ull")) return false;
            found = FOUND_NULL;
            break;
        case 't':
            eat_char();
            if (!parse_ident("rue")) return false;
            found = found_bool(true);
            break;
        case 'f':
            eat_char();
            if (!parse_ident("alse")) return false;
            found = found_bool(false);
            break;
        case '"': {
            eat_char();
            std::string_view s;
            if (!parse_str(s)) return false;
            found = found_string(s);
            break;
        }
        case '[':
            found = FOUND_SEQUENCE;
            break;
        case '{':
            found = FOUND_MAP;
            break;
        default: {
            // A byte that cannot start any value is a syntax error rather than a type error.
            if (c != '-' && !is_digit(c)) return fail_syntax_at_peek(JsonSyntax::ExpectedSomeValue);
            JsonNumber n;
            if (!parse_number(n)) return false;
            switch (n.kind) {
                case JsonNumber::Kind::Unsigned:
                    found = found_unsigned(n.u);
                    break;
                case JsonNumber::Kind::Signed:
                    found = found_signed(n.i);
                    break;
                case JsonNumber::Kind::Float:
                    found = found_float(n.f);
                    break;
            }
        }
    }
    fail_invalid_type(found, expected);
    return fix_position();
}

// ---- numbers ---------------------------------------------------------------

bool JsonReader::parse_number(JsonNumber& out) {
    // The start is kept so that the slow float path can reparse the exact token with from_chars.
    const std::size_t start = index_;
    bool positive = true;
    if (peek() == '-') {
        positive = false;
        eat_char();
    }
    const int first = next_char();
    if (first == END) return fail_syntax(JsonSyntax::EofWhileParsingValue);
    if (!is_digit(first)) return fail_syntax(JsonSyntax::InvalidNumber);

    // Integer digits accumulate until 64 bits would overflow; after that, each further digit only
    // raises the exponent. Example: a 2 followed by 22 zeros keeps significand 2000000000000000000
    // (19 digits) and exponent 4, which is 2e22.
    std::uint64_t significand = std::uint64_t(first - '0');
    bool overflowed = false;  // more integer digits than 64 bits hold
    std::int64_t exponent = 0;
    if (first == '0') {
        // A leading zero cannot be followed by more digits, so "01" fails at the '1'.
        if (is_digit(peek())) return fail_syntax_at_peek(JsonSyntax::InvalidNumber);
    } else {
        while (is_digit(peek())) {
            const auto digit = std::uint64_t(peek() - '0');
            eat_char();
            if (overflowed) {
                ++exponent;
            } else if (significand > (U64_MAX - digit) / 10) {
                overflowed = true;
                ++exponent;
            } else {
                significand = significand * 10 + digit;
            }
        }
    }

    // An integer part that overflowed is read as a float even without '.' or an exponent.
    bool is_float = overflowed;
    if (peek() == '.') {
        is_float = true;
        eat_char();
        bool any = false;
        while (is_digit(peek())) {
            const auto digit = std::uint64_t(peek() - '0');
            eat_char();
            any = true;
            // Each kept fraction digit lowers the exponent, so "1.5" becomes significand 15 and
            // exponent -1. Digits past the 64-bit precision are dropped and leave the exponent
            // alone.
            if (!overflowed && significand <= (U64_MAX - digit) / 10) {
                significand = significand * 10 + digit;
                --exponent;
            } else {
                overflowed = true;
            }
        }
        // "1." with no digits after the point fails, as EOF if the text ends there.
        if (!any) {
            return fail_syntax_at_peek(peek() == END ? JsonSyntax::EofWhileParsingValue
                                                     : JsonSyntax::InvalidNumber);
        }
    }
    if (peek() == 'e' || peek() == 'E') {
        is_float = true;
        eat_char();
        bool exponent_positive = true;
        if (peek() == '+') {
            eat_char();
        } else if (peek() == '-') {
            exponent_positive = false;
            eat_char();
        }
        const int d = next_char();
        if (d == END) return fail_syntax(JsonSyntax::EofWhileParsingValue);
        if (!is_digit(d)) return fail_syntax(JsonSyntax::InvalidNumber);
        std::int64_t e = d - '0';
        while (is_digit(peek())) {
            // Exponent digits stop accumulating near 1e9 but are still consumed, so a huge
            // exponent cannot overflow int64 and still lands far outside the double range.
            if (e < 100000000) e = e * 10 + (peek() - '0');
            eat_char();
        }
        exponent += exponent_positive ? e : -e;
    }

    // Examples: "5" is Unsigned 5, "-5" is Signed -5, "-0" is Float -0.0, "-9223372036854775808"
    // is the Signed minimum, and "-9223372036854775809" is a Float.
    if (!is_float) {
        if (positive) {
            out.kind = JsonNumber::Kind::Unsigned;
            out.u = significand;
            return true;
        }
        // "-0" and magnitudes beyond the signed range are floats.
        if (significand != 0 && significand <= std::uint64_t(1) << 63) {
            out.kind = JsonNumber::Kind::Signed;
            // The magnitude 2^63 maps straight to the int64 minimum, because negating int64(2^63)
            // would overflow.
            out.i = significand == std::uint64_t(1) << 63 ? std::numeric_limits<std::int64_t>::min()
                                                          : -std::int64_t(significand);
            return true;
        }
        out.kind = JsonNumber::Kind::Float;
        out.f = -double(significand);
        return true;
    }
    out.kind = JsonNumber::Kind::Float;
    return number_to_float(start, overflowed, significand, exponent, positive, out.f);
}

bool JsonReader::number_to_float(std::size_t start, bool overflowed, std::uint64_t significand,
                                 std::int64_t exponent, bool positive, double& out) {
    // Fast path: a significand up to 2^53 converts to double exactly and powers up to 1e22 are
    // exact, so the single multiply or divide rounds correctly. Example: "1.5" becomes 15 / 10.
    if (!overflowed && significand <= (std::uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        double d = double(significand);
        d = exponent < 0 ? d / EXACT_POW10[-exponent] : d * EXACT_POW10[exponent];
        out = positive ? d : -d;
        return true;
    }
    // Otherwise the whole scanned token, including its '-' sign, is reparsed by from_chars. The
    // sign is therefore already in out and positive is not applied.
    const char* first = text_.data() + start;
    const char* last = text_.data() + index_;
    const auto [ptr, ec] = std::from_chars(first, last, out);
    if (ec == std::errc::result_out_of_range) {
        // Too large for a double fails; too small reads as a signed zero.
        if (significand != 0 && exponent + std::int64_t(std::to_string(significand).size()) > 0) {
            return fail_syntax(JsonSyntax::NumberOutOfRange);
        }
        out = positive ? 0.0 : -0.0;
        return true;
    }
    // from_chars must accept exactly the token this scanner consumed. Any mismatch is reported as
    // an invalid number.
    if (ec != std::errc() || ptr != last) return fail_syntax(JsonSyntax::InvalidNumber);
    return true;
}

// ---- plain values ----------------------------------------------------------

bool JsonReader::read_bool(bool& out) {
    const int c = parse_whitespace();
    if (c == 't') {
        eat_char();
        out = true;
        return parse_ident("rue") || fix_position();
    }
    if (c == 'f') {
        eat_char();
        out = false;
        return parse_ident("alse") || fix_position();
    }
    // An empty input is an EOF error. Any other byte goes to the type-error path, which consumes
    // and quotes it.
    if (c == END) return fail_syntax_at_peek(JsonSyntax::EofWhileParsingValue);
    return fail_invalid_type_at_peek("a boolean");
}

bool JsonReader::read_number(JsonNumber& out, std::string_view expected) {
    const int c = parse_whitespace();
    if (c == END) return fail_syntax_at_peek(JsonSyntax::EofWhileParsingValue);
    // The expected argument names the target type in the message when something other than a
    // number is found.
    if (c != '-' && !is_digit(c)) return fail_invalid_type_at_peek(expected);
    return parse_number(out);
}

bool JsonReader::read_f64(double& out) {
    JsonNumber n;
    if (!read_number(n, "f64")) return false;
    switch (n.kind) {
        case JsonNumber::Kind::Unsigned:
            // Integers convert to the nearest double, so values above 2^53 may round.
            out = double(n.u);
            break;
        case JsonNumber::Kind::Signed:
            out = double(n.i);
            break;
        case JsonNumber::Kind::Float:
            out = n.f;
            break;
    }
    return true;
}

bool JsonReader::read_f32(float& out) {
    JsonNumber n;
    if (!read_number(n, "f32")) return false;
    switch (n.kind) {
        case JsonNumber::Kind::Unsigned:
            out = float(n.u);
            break;
        case JsonNumber::Kind::Signed:
            out = float(n.i);
            break;
        case JsonNumber::Kind::Float:
            // Only the Float case goes through to_nearest_f32, so a double beyond the f32 range
            // becomes an infinity of the same sign.
            out = to_nearest_f32(n.f);
            break;
    }
    return true;
}

// max is the inclusive upper bound of the target type. Example for u8: 256 gives invalid value:
// integer `256`, -1 gives an invalid value error quoting the signed integer, and a fraction or
// exponent gives an invalid type error. Each is placed just after the number.
bool JsonReader::read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view type_name) {
    JsonNumber n;
    if (!read_number(n, type_name)) return false;
    switch (n.kind) {
        case JsonNumber::Kind::Unsigned:
            if (n.u <= max) {
                out = n.u;
                return true;
            }
            fail_invalid_value(found_unsigned(n.u), type_name);
            break;
        case JsonNumber::Kind::Signed:
            fail_invalid_value(found_signed(n.i), type_name);
            break;
        case JsonNumber::Kind::Float:
            fail_invalid_type(found_float(n.f), type_name);
            break;
    }
    return fix_position();
}

bool JsonReader::read_u8(std::uint8_t& out) {
    std::uint64_t v = 0;
    if (!read_unsigned(v, 0xFF, "u8")) return false;
    // The narrowing keeps every bit because read_unsigned has already checked v <= 0xFF.
    out = std::uint8_t(v);
    return true;
}

bool JsonReader::read_u32(std::uint32_t& out) {
    std::uint64_t v = 0;
    if (!read_unsigned(v, 0xFFFFFFFFu, "u32")) return false;
    out = std::uint32_t(v);
    return true;
}

bool JsonReader::read_u64(std::uint64_t& out) {
    return read_unsigned(out, U64_MAX, "u64");
}
bool JsonReader::read_usize(std::uint64_t& out) {
    return read_unsigned(out, U64_MAX, "usize");
}

bool JsonReader::read_str(std::string_view& out, std::string_view expected) {
    const int c = parse_whitespace();
    if (c == END) return fail_syntax_at_peek(JsonSyntax::EofWhileParsingValue);
    if (c != '"') return fail_invalid_type_at_peek(expected);
    eat_char();
    // On success, out views either the text itself or scratch_ (see parse_str).
    return parse_str(out) || fix_position();
}

bool JsonReader::read_string(std::string& out) {
    std::string_view s;
    if (!read_str(s)) return false;
    out.assign(s);
    return true;
}

bool JsonReader::read_unit() {
    const int c = parse_whitespace();
    if (c == END) return fail_syntax_at_peek(JsonSyntax::EofWhileParsingValue);
    if (c != 'n') return fail_invalid_type_at_peek("unit");
    eat_char();
    return parse_ident("ull") || fix_position();
}

bool JsonReader::read_option(bool& present) {
    // Only a leading 'n' means absent. Anything else, including the end of the text, reports
    // present and leaves the value for the caller's reader to check.
    if (parse_whitespace() == 'n') {
        eat_char();
        present = false;
        return parse_ident("ull");
    }
    present = true;
    return true;
}

bool JsonReader::read_optional_f32(std::optional<float>& out) {
    return read_optional(*this, out, [](JsonReader& r, float& v) { return r.read_f32(v); });
}

bool JsonReader::read_optional_bool(std::optional<bool>& out) {
    return read_optional(*this, out, [](JsonReader& r, bool& v) { return r.read_bool(v); });
}

bool JsonReader::skip_value() {
    // Iterative, with the kinds of the open containers on a small stack.
    char open[RECURSION_LIMIT];
    int depth = 0;
    for (;;) {
        int c = parse_whitespace();
        switch (c) {
            case 'n':
                eat_char();
                if (!parse_ident("ull")) return false;
                break;
            case 't':
                eat_char();
                if (!parse_ident("rue")) return false;
                break;
            case 'f':
                eat_char();
                if (!parse_ident("alse")) return false;
                break;
            case '"': {
                eat_char();
                std::string_view s;
                if (!parse_str(s)) return false;
                break;
            }
            case '[':
            case '{':
                // The depth check runs before the bracket is consumed, so a limit error is placed
                // at the bracket.
                if (!enter_container()) return false;
                eat_char();
                open[depth++] = char(c);
                break;
            default: {
                if (c == END) return fail_syntax_at_peek(JsonSyntax::EofWhileParsingValue);
                if (c != '-' && !is_digit(c)) return fail_syntax_at_peek(JsonSyntax::ExpectedSomeValue);
                JsonNumber n;
                if (!parse_number(n)) return false;
            }
        }
        // After a value, or right after an opening bracket: close what ends
        // here, then find where the next value starts.
        bool just_opened = c == '[' || c == '{';
        // Closes as many containers as end here. Example: after the 2 in "[[1,2]]", both brackets
        // close and depth reaches 0.
        for (;;) {
            if (depth == 0) return true;
            const char frame = open[depth - 1];
            c = parse_whitespace();
            if (c == END) {
                return fail_syntax_at_peek(frame == '[' ? JsonSyntax::EofWhileParsingList
                                                        : JsonSyntax::EofWhileParsingObject);
            }
            if ((c == ']' && frame == '[') || (c == '}' && frame == '{')) {
                eat_char();
                leave_container();
                --depth;
                just_opened = false;
                continue;
            }
            // A value right after an opening bracket needs no comma; anywhere else a comma must
            // come before the next value.
            if (!just_opened) {
                if (c != ',') {
                    return fail_syntax_at_peek(frame == '[' ? JsonSyntax::ExpectedListCommaOrEnd
                                                            : JsonSyntax::ExpectedObjectCommaOrEnd);
                }
                eat_char();
            }
            break;
        }
        // In an object, each member starts with a string key and a colon. The value itself is read
        // by the next pass of the outer loop.
        if (open[depth - 1] == '{') {
            const int k = parse_whitespace();
            if (k == END) return fail_syntax_at_peek(JsonSyntax::EofWhileParsingObject);
            if (k != '"') return fail_syntax_at_peek(JsonSyntax::KeyMustBeAString);
            eat_char();
            std::string_view s;
            if (!parse_str(s) || !parse_object_colon()) return false;
        }
    }
}

// ---- strings ---------------------------------------------------------------

bool JsonReader::parse_hex4(std::uint32_t& out) {
    // Reads exactly four hex digits, most significant first. Example: "00e9" gives 0xE9.
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = next_char();
        if (c == END) return fail_syntax(JsonSyntax::EofWhileParsingString);
        const int v = hex_value(c);
        if (v < 0) return fail_syntax(JsonSyntax::InvalidEscape);
        out = out * 16 + std::uint32_t(v);
    }
    return true;
}

// The backslash has already been consumed. The decoded bytes are appended to out, which is
// scratch_ when called from parse_str.
bool JsonReader::parse_escape(std::string& out) {
    const int c = next_char();
    switch (c) {
        case END:
            return fail_syntax(JsonSyntax::EofWhileParsingString);
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return fail_syntax(JsonSyntax::InvalidEscape);
    }
    std::uint32_t cp = 0;
    if (!parse_hex4(cp)) return false;
    // A low surrogate may not appear on its own.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_syntax(JsonSyntax::InvalidUnicodeCodePoint);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (next_char() != '\\' || next_char() != 'u')
            return fail_syntax(JsonSyntax::UnexpectedEndOfHexEscape);
        std::uint32_t low = 0;
        if (!parse_hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail_syntax(JsonSyntax::LoneLeadingSurrogateInHexEscape);
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    push_utf8(out, cp);
    return true;
}

// The opening quote has already been consumed. With no escapes, out views the text directly and
// nothing is copied. The first escape switches to building the string in scratch_, appending each
// plain run [run, index_) before decoding the escape. The closing quote is consumed on success.
bool JsonReader::parse_str(std::string_view& out) {
    const std::size_t start = index_;
    bool copied = false;
    bool beyond_ascii = false;
    std::size_t run = start;
    for (;;) {
        // Reaching the end clamps index_ to the text size, so the EOF error is placed just past
        // the last byte.
        if (index_ >= text_.size()) {
            index_ = text_.size();
            return fail_syntax(JsonSyntax::EofWhileParsingString);
        }
        const auto c = static_cast<unsigned char>(text_[index_]);
        if (c == '"') {
            if (copied) {
                scratch_.append(text_.data() + run, index_ - run);
                out = scratch_;
            } else {
                out = text_.substr(start, index_ - start);
            }
            // Ill-formed bytes from a hand-made file or host state read as
            // U+FFFD, so that whatever loads can be saved as valid UTF-8.
            if (beyond_ascii && !is_valid_utf8(out)) {
                // The repaired string is built before scratch_ is overwritten, because out may
                // itself view scratch_.
                std::string repaired = to_valid_utf8(out);
                scratch_ = std::move(repaired);
                out = scratch_;
            }
            ++index_;
            return true;
        }
        beyond_ascii = beyond_ascii || c >= 0x80;
        if (c == '\\') {
            if (!copied) {
                scratch_.clear();
                copied = true;
            }
            scratch_.append(text_.data() + run, index_ - run);
            ++index_;
            if (!parse_escape(scratch_)) return false;
            run = index_;
            continue;
        }
        // Raw bytes below 0x20 are rejected. index_ is advanced first so that the error column
        // names that byte.
        if (c < 0x20) {
            ++index_;
            return fail_syntax(JsonSyntax::ControlCharacterWhileParsingString);
        }
        ++index_;
    }
}

// ---- enumerations ----------------------------------------------------------

bool JsonReader::read_variant_name(std::span<const std::string_view> names, std::size_t& index) {
    // Names are matched by a linear search. An unknown name fails with a message listing every
    // allowed name, placed just after the string.
    std::string_view name;
    if (!read_str(name, "variant identifier")) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            index = i;
            return true;
        }
    }
    fail_unknown_variant(name, names);
    return fix_position();
}

bool JsonReader::read_unit_variant(std::span<const std::string_view> names, std::size_t& index) {
    return read_enum(
        names,
        [&](std::size_t i) {
            index = i;
            return true;
        },
        [&](std::size_t i) {
            index = i;
            return read_unit();
        });
}

// ---- containers and keys ---------------------------------------------------

bool JsonReader::enter_container() {
    // The depth budget counts down. Reaching zero fails at the opening bracket before it is
    // consumed.
    if (--remaining_depth_ == 0) return fail_syntax_at_peek(JsonSyntax::RecursionLimitExceeded);
    return true;
}

// Used where no further element may follow. A ']' ends the sequence; a comma fails as a trailing
// comma if ']' follows it, and as trailing characters otherwise.
bool JsonReader::end_seq() {
    const int c = parse_whitespace();
    if (c == ']') {
        eat_char();
        return true;
    }
    if (c == ',') {
        eat_char();
        return fail_syntax_at_peek(parse_whitespace() == ']' ? JsonSyntax::TrailingComma
                                                             : JsonSyntax::TrailingCharacters);
    }
    return fail_syntax_at_peek(c == END ? JsonSyntax::EofWhileParsingList : JsonSyntax::TrailingCharacters);
}

bool JsonReader::end_map() {
    const int c = parse_whitespace();
    if (c == '}') {
        eat_char();
        return true;
    }
    // Any comma here is reported as a trailing comma.
    if (c == ',') return fail_syntax_at_peek(JsonSyntax::TrailingComma);
    return fail_syntax_at_peek(c == END ? JsonSyntax::EofWhileParsingObject : JsonSyntax::TrailingCharacters);
}

bool JsonReader::parse_object_colon() {
    const int c = parse_whitespace();
    if (c == ':') {
        eat_char();
        return true;
    }
    return fail_syntax_at_peek(c == END ? JsonSyntax::EofWhileParsingObject : JsonSyntax::ExpectedColon);
}

bool JsonReader::read_key_str(std::string_view& out) {
    // Eats the opening quote that next_key left in place.
    eat_char();
    return parse_str(out);
}

// Reads a map key such as "12" as a number that must be followed at once by the closing quote.
// Example: "12" gives 12, "-1" gives an invalid value error, "1.5" gives an invalid type error,
// and "12a" fails with ExpectedDoubleQuote.
bool JsonReader::read_key_u64(std::uint64_t& out) {
    eat_char();
    const int c = peek();
    if (c != '-' && !is_digit(c)) return fail_syntax(JsonSyntax::ExpectedNumericKey);
    JsonNumber n;
    if (!parse_number(n)) return false;
    switch (n.kind) {
        case JsonNumber::Kind::Unsigned:
            out = n.u;
            break;
        case JsonNumber::Kind::Signed:
            fail_invalid_value(found_signed(n.i), "u64");
            return fix_position();
        case JsonNumber::Kind::Float:
            fail_invalid_type(found_float(n.f), "u64");
            return fix_position();
    }
    if (peek() != '"') return fail_syntax_at_peek(JsonSyntax::ExpectedDoubleQuote);
    eat_char();
    return true;
}

bool JsonSeq::next(bool& has) {
    int c = reader_.parse_whitespace();
    if (c == JsonReader::END) return reader_.fail_syntax_at_peek(JsonSyntax::EofWhileParsingList);
    // A ']' is left unconsumed and reports that no element follows.
    if (c == ']') {
        has = false;
        return true;
    }
    // The first element needs no comma. Whatever byte is here is left for the element's own reader
    // to check.
    if (first_) {
        first_ = false;
        has = true;
        return true;
    }
    if (c != ',') return reader_.fail_syntax_at_peek(JsonSyntax::ExpectedListCommaOrEnd);
    reader_.eat_char();
    c = reader_.parse_whitespace();
    // Example: "[1,]" fails with TrailingComma at the ']'.
    if (c == ']') return reader_.fail_syntax_at_peek(JsonSyntax::TrailingComma);
    if (c == JsonReader::END) return reader_.fail_syntax_at_peek(JsonSyntax::EofWhileParsingValue);
    has = true;
    return true;
}

// Stops before a key's opening quote without consuming it, so the caller can choose read_key_str
// or read_key_u64. Example: "{,}" fails with KeyMustBeAString, and {"a":1,} fails with
// TrailingComma.
bool JsonMap::next_key(bool& has) {
    int c = reader_.parse_whitespace();
    if (c == '}') {
        has = false;
        return true;
    }
    if (c == ',' && !first_) {
        reader_.eat_char();
        c = reader_.parse_whitespace();
    } else if (c == JsonReader::END) {
        return reader_.fail_syntax_at_peek(JsonSyntax::EofWhileParsingObject);
    } else if (first_) {
        first_ = false;
    } else {
        return reader_.fail_syntax_at_peek(JsonSyntax::ExpectedObjectCommaOrEnd);
    }
    if (c == '"') {
        has = true;
        return true;
    }
    if (c == '}') return reader_.fail_syntax_at_peek(JsonSyntax::TrailingComma);
    if (c == JsonReader::END) return reader_.fail_syntax_at_peek(JsonSyntax::EofWhileParsingValue);
    return reader_.fail_syntax_at_peek(JsonSyntax::KeyMustBeAString);
}

bool JsonMap::next_key(std::string_view& key, bool& has) {
    if (!next_key(has)) return false;
    return !has || reader_.read_key_str(key);
}

// Returns the member's index, or -1 for an unknown key. With names a, b, c read in that order,
// each key hits the fast check; a key out of order falls back to the full scan and moves next_
// past it.
int MemberSet::find(std::string_view key) {
    // Members usually come in written order: try the one after the last first.
    if (next_ < names_.size() && names_[next_] == key) return int(next_++);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == key) {
            next_ = i + 1;
            return int(i);
        }
    }
    return -1;
}

bool MemberSet::take(JsonReader& reader, int index) {
    // seen_ is a 64-bit mask, so index must be between 0 and 63. Taking the same index twice
    // reports a duplicate field.
    const std::uint64_t bit = std::uint64_t(1) << index;
    if (seen_ & bit) return reader.fail_duplicate_field(names_[std::size_t(index)]);
    seen_ |= bit;
    return true;
}

}  // namespace varek
