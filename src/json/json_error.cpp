/*
 * Builds the message texts of JSON reading errors: the fixed phrase for each syntax code,
 * backticked or quoted descriptions of the value that was found, and the sentences for a record's
 * field, length, type, value and variant rules. Each function is stateless and returns a new
 * string, except json_syntax_text, which returns a view of a string literal. Numbers are written
 * with the append_u64, append_i64 and append_f64 helpers, and JsonError::text adds the position
 * only after the error has been placed.
 */
#include "json/json_error.h"

#include "json/number_text.h"

namespace varek {

std::string JsonError::text() const {
    if (!placed()) return message;
    std::string t = message;
    t += " at line ";
    append_u64(t, line);
    t += " column ";
    append_u64(t, column);
    return t;
}

std::string_view json_syntax_text(JsonSyntax code) {
    switch (code) {
        case JsonSyntax::EofWhileParsingList:
            return "EOF while parsing a list";
        case JsonSyntax::EofWhileParsingObject:
            return "EOF while parsing an object";
        case JsonSyntax::EofWhileParsingString:
            return "EOF while parsing a string";
        case JsonSyntax::EofWhileParsingValue:
            return "EOF while parsing a value";
        case JsonSyntax::ExpectedColon:
            return "expected `:`";
        case JsonSyntax::ExpectedListCommaOrEnd:
            return "expected `,` or `]`";
        case JsonSyntax::ExpectedObjectCommaOrEnd:
            return "expected `,` or `}`";
        case JsonSyntax::ExpectedSomeIdent:
            return "expected ident";
        case JsonSyntax::ExpectedSomeValue:
            return "expected value";
        case JsonSyntax::ExpectedDoubleQuote:
            return "expected `\"`";
        case JsonSyntax::InvalidEscape:
            return "invalid escape";
        case JsonSyntax::InvalidNumber:
            return "invalid number";
        case JsonSyntax::NumberOutOfRange:
            return "number out of range";
        case JsonSyntax::InvalidUnicodeCodePoint:
            return "invalid unicode code point";
        case JsonSyntax::ControlCharacterWhileParsingString:
            return "control character (\\u0000-\\u001F) found while parsing a string";
        case JsonSyntax::KeyMustBeAString:
            return "key must be a string";
        case JsonSyntax::ExpectedNumericKey:
            return "invalid value: expected key to be a number in quotes";
        case JsonSyntax::LoneLeadingSurrogateInHexEscape:
            return "lone leading surrogate in hex escape";
        case JsonSyntax::TrailingComma:
            return "trailing comma";
        case JsonSyntax::TrailingCharacters:
            return "trailing characters";
        case JsonSyntax::UnexpectedEndOfHexEscape:
            return "unexpected end of hex escape";
        case JsonSyntax::RecursionLimitExceeded:
            return "recursion limit exceeded";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer,
    // because every named code returns inside the switch.
    return "invalid JSON";
}

std::string found_unsigned(std::uint64_t value) {
    std::string t = "integer `";
    append_u64(t, value);
    t += '`';
    return t;
}

std::string found_signed(std::int64_t value) {
    std::string t = "integer `";
    append_i64(t, value);
    t += '`';
    return t;
}

std::string found_float(double value) {
    std::string t = "floating point `";
    append_f64(t, value);
    t += '`';
    return t;
}

std::string found_bool(bool value) {
    return value ? "boolean `true`" : "boolean `false`";
}

std::string found_string(std::string_view value) {
    std::string t = "string \"";
    for (const char ch : value) {
        // The cast to unsigned char makes bytes from 0x80 up compare as large values rather than
        // negative ones, so they skip the control-byte branch and are copied.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                t += "\\\"";
                break;
            case '\\':
                t += "\\\\";
                break;
            case '\n':
                t += "\\n";
                break;
            case '\r':
                t += "\\r";
                break;
            case '\t':
                t += "\\t";
                break;
            case 0:
                t += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    constexpr char HEX[] = "0123456789abcdef";
                    t += "\\u{";
                    if (c >= 0x10) t += HEX[c >> 4];
                    t += HEX[c & 15];
                    t += '}';
                } else {
                    t += ch;
                }
        }
    }
    t += '"';
    return t;
}

std::string missing_field_message(std::string_view name) {
    return "missing field `" + std::string(name) + "`";
}

std::string duplicate_field_message(std::string_view name) {
    return "duplicate field `" + std::string(name) + "`";
}

// Example: length 3 with expected "a tuple of size 2" gives "invalid length 3, expected a tuple of
// size 2".
std::string invalid_length_message(std::size_t length, std::string_view expected) {
    std::string t = "invalid length ";
    append_u64(t, length);
    t += ", expected ";
    t += expected;
    return t;
}

namespace {
// The kind already ends in ": ", so found follows it directly. Example:
// invalid_type_message("floating point `2.0`", "u8") gives "invalid type: floating point `2.0`,
// expected u8".
std::string found_expected(std::string_view kind, std::string_view found, std::string_view expected) {
    std::string t(kind);
    t += found;
    t += ", expected ";
    t += expected;
    return t;
}
}  // namespace

std::string invalid_type_message(std::string_view found, std::string_view expected) {
    return found_expected("invalid type: ", found, expected);
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
    return found_expected("invalid value: ", found, expected);
}

std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> expected) {
    std::string t = "unknown variant `";
    t += name;
    t += "`, ";
    // An empty list gives "unknown variant `x`, there are no variants", with no "expected" part.
    if (expected.empty()) {
        t += "there are no variants";
        return t;
    }
    t += "expected ";
    if (expected.size() == 1) {
        t += '`';
        t += expected[0];
        t += '`';
    } else if (expected.size() == 2) {
        t += '`';
        t += expected[0];
        t += "` or `";
        t += expected[1];
        t += '`';
    } else {
        t += "one of ";
        // Three or more names are each backticked and joined by ", ", with no "or" before the last
        // one.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i > 0) t += ", ";
            t += '`';
            t += expected[i];
            t += '`';
        }
    }
    return t;
}

}  // namespace varek
