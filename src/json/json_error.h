#pragma once
// Errors of the JSON reader and the texts they carry. Every error that a
// reader of the data model reports reads like
//   missing field `mutation` at line 3 column 1
//   invalid type: floating point `2.0`, expected u8 at line 1 column 120
// An error found by a record's own rules (missing, duplicate, length, type,
// value, variant) is placed by the value reader that encloses it, where
// reading stopped; syntax errors are placed where they are found.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace varek {

struct JsonError {
    std::string message;
    // 1-based; line 0 means the error has not been placed yet.
    std::size_t line = 0;
    std::size_t column = 0;

    bool placed() const { return line != 0; }
    // The message, followed by " at line L column C" once placed.
    std::string text() const;
};

// Syntax errors of the JSON text itself.
enum class JsonSyntax {
    EofWhileParsingList,
    EofWhileParsingObject,
    EofWhileParsingString,
    EofWhileParsingValue,
    ExpectedColon,
    ExpectedListCommaOrEnd,
    ExpectedObjectCommaOrEnd,
    ExpectedSomeIdent,
    ExpectedSomeValue,
    ExpectedDoubleQuote,
    InvalidEscape,
    InvalidNumber,
    NumberOutOfRange,
    InvalidUnicodeCodePoint,
    ControlCharacterWhileParsingString,
    KeyMustBeAString,
    ExpectedNumericKey,
    LoneLeadingSurrogateInHexEscape,
    TrailingComma,
    TrailingCharacters,
    UnexpectedEndOfHexEscape,
    RecursionLimitExceeded,
};

// Any thread. "EOF while parsing a list", "expected value", "recursion limit exceeded", ...
std::string_view json_syntax_text(JsonSyntax code);

// Any thread. Descriptions of a value that a reader found where it expected
// something else, as the type and value errors quote them.
std::string found_unsigned(std::uint64_t value);   // integer `5`
std::string found_signed(std::int64_t value);      // integer `-1`
std::string found_float(double value);             // floating point `2.0`
std::string found_bool(bool value);                // boolean `true`
std::string found_string(std::string_view value);  // string "abc"
inline constexpr std::string_view FOUND_NULL = "null";
inline constexpr std::string_view FOUND_UNIT_VARIANT = "unit variant";
inline constexpr std::string_view FOUND_SEQUENCE = "sequence";
inline constexpr std::string_view FOUND_MAP = "map";

// Any thread. The messages of a record's own rules.
std::string missing_field_message(std::string_view name);
std::string duplicate_field_message(std::string_view name);
std::string invalid_length_message(std::size_t length, std::string_view expected);
std::string invalid_type_message(std::string_view found, std::string_view expected);
std::string invalid_value_message(std::string_view found, std::string_view expected);
// "unknown variant `x`, expected one of `a`, `b`, `c`" (`a` alone, or `a` or `b`, for one or two names).
std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> expected);

}  // namespace varek
