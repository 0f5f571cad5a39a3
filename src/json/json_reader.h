#pragma once
// Pull reader for every JSON text of the data model. Records are read
// straight from the text into their fields, with no document tree between.
//
// Every function returns true on success. On failure it returns false and
// the reader keeps the first error (later failures change nothing), so a
// record reader simply passes `false` up. Reading rules shared by all records:
//   - white space (space, tab, line feed, carriage return) is skipped before
//     every value, key and separator;
//   - objects and arrays may nest 127 levels deep; the 128th level fails with
//     "recursion limit exceeded" (skipped values included);
//   - numbers are read on std::from_chars, never through the host's locale.
//
// A record is read with read_struct (object or array form), its members with
// JsonMap / JsonSeq and MemberSet; see models/json/step_json.cpp for the
// pattern every record follows:
//
//   bool read_thing(JsonReader& r, Thing& out) {
//       return r.read_struct("struct Thing",
//           [&](JsonMap& map) { ...next_key / colon / read_xxx / skip_value... },
//           [&](JsonSeq& seq) { ...next / read_xxx, invalid length when short... });
//   }

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/json_error.h"
#include "util/result.h"

namespace varek {

class JsonSeq;
class JsonMap;

// A number as the text holds it: a non-negative integer, a negative integer,
// or anything with a fraction or an exponent (and integers beyond 64 bits).
struct JsonNumber {
    enum class Kind { Unsigned, Signed, Float };
    Kind kind = Kind::Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0.0;
};

class JsonReader {
public:
    // The next character when the text has ended.
    static constexpr int END = -1;
    // Nesting depth at which reading fails.
    static constexpr int RECURSION_LIMIT = 128;

    // Any thread. `text` must outlive the reader.
    explicit JsonReader(std::string_view text);

    // ---- characters ------------------------------------------------------
    // Skips white space; returns the next byte (0..255) or END, not consumed.
    int parse_whitespace();
    int peek() const { return index_ < text_.size() ? static_cast<unsigned char>(text_[index_]) : END; }
    void eat_char() { ++index_; }
    std::size_t index() const { return index_; }
    // After the value: only white space may follow ("trailing characters").
    bool finish();

    // ---- errors ----------------------------------------------------------
    bool failed() const { return failed_; }
    const JsonError& error() const { return error_; }
    std::string error_text() const { return error_.text(); }
    // A record's own error; placed by the enclosing value reader.
    bool fail(std::string message);
    bool fail_missing_field(std::string_view name) { return fail(missing_field_message(name)); }
    bool fail_duplicate_field(std::string_view name) { return fail(duplicate_field_message(name)); }
    bool fail_invalid_length(std::size_t length, std::string_view expected) {
        return fail(invalid_length_message(length, expected));
    }
    bool fail_invalid_type(std::string_view found, std::string_view expected) {
        return fail(invalid_type_message(found, expected));
    }
    bool fail_invalid_value(std::string_view found, std::string_view expected) {
        return fail(invalid_value_message(found, expected));
    }
    bool fail_unknown_variant(std::string_view name, std::span<const std::string_view> expected) {
        return fail(unknown_variant_message(name, expected));
    }
    // Syntax errors: placed after the last character read, or at the next one.
    bool fail_syntax(JsonSyntax code);
    bool fail_syntax_at_peek(JsonSyntax code);
    // Places an error that has no place yet at the current position. Returns false.
    bool fix_position();
    // Reads the value at the current position only to describe it and fails
    // with "invalid type: <value>, expected <expected>".
    bool fail_invalid_type_at_peek(std::string_view expected);

    // ---- plain values (each skips white space first) ---------------------
    bool read_bool(bool& out);  // "a boolean"
    // Any number, read in double precision and rounded to the nearest f32
    // (beyond the f32 range: an infinity). "f32"
    bool read_f32(float& out);
    bool read_f64(double& out);  // "f64"
    // A plain integer from 0 to `max`; a fraction or exponent is a type error,
    // a negative or larger integer a value error, both naming `type_name`.
    bool read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view type_name);
    bool read_u8(std::uint8_t& out);
    bool read_u32(std::uint32_t& out);
    bool read_u64(std::uint64_t& out);
    bool read_usize(std::uint64_t& out);  // lengths and counts: "usize"
    bool read_string(std::string& out);   // "a string"
    // The string's text without copying when it has no escapes; valid until the next read.
    bool read_str(std::string_view& out, std::string_view expected = "a string");
    bool read_unit();  // null only: "unit"
    // Optional values: consumes a null (present = false); otherwise the value
    // follows and the caller reads it (present = true).
    bool read_option(bool& present);
    // null (absent) or a value read as above.
    bool read_optional_f32(std::optional<float>& out);
    bool read_optional_bool(std::optional<bool>& out);
    // Skips one value of any kind.
    bool skip_value();

    // ---- enumerations ----------------------------------------------------
    // A variant name: a string matched exactly against `names`; a non-string
    // fails expecting "variant identifier", a wrong name with the
    // unknown-variant error listing `names`.
    bool read_variant_name(std::span<const std::string_view> names, std::size_t& index);
    // An enumeration whose variants carry no data: its name as a string, or
    // an object whose one member is the name with the value null.
    bool read_unit_variant(std::span<const std::string_view> names, std::size_t& index);
    // An enumeration with data: a bare name calls on_bare(index); an object
    // {"name": value} calls on_content(index) with the reader before the value.
    template <class OnBare, class OnContent>
    bool read_enum(std::span<const std::string_view> names, OnBare&& on_bare, OnContent&& on_content);

    // ---- containers ------------------------------------------------------
    // An array only (else a type error quoting `expected`); visit(JsonSeq&) reads the elements.
    template <class Visit>
    bool read_seq(std::string_view expected, Visit&& visit);
    // An object only; visit(JsonMap&) reads the members.
    template <class Visit>
    bool read_map(std::string_view expected, Visit&& visit);
    // A record: an object (on_object(JsonMap&)) or an array (on_array(JsonSeq&)).
    template <class OnObject, class OnArray>
    bool read_struct(std::string_view expected, OnObject&& on_object, OnArray&& on_array);

    // ---- map keys --------------------------------------------------------
    // With the reader at a key's opening quote: the key's text.
    bool read_key_str(std::string_view& out);
    // With the reader at a key's opening quote: an unsigned integer filling
    // the quotes (song positions).
    bool read_key_u64(std::uint64_t& out);
    // Between a key and its value.
    bool parse_object_colon();

    // ---- building blocks -------------------------------------------------
    // With the reader at '-' or a digit: one number.
    bool parse_number(JsonNumber& out);
    // Any number (else a type error quoting `expected`), white space skipped first.
    bool read_number(JsonNumber& out, std::string_view expected);
    // After an opening quote: the text up to the closing quote, escapes decoded.
    bool parse_str(std::string_view& out);
    bool enter_container();
    void leave_container() { ++remaining_depth_; }
    bool end_seq();
    bool end_map();

private:
    int next_char() {
        if (index_ >= text_.size()) return END;
        return static_cast<unsigned char>(text_[index_++]);
    }
    bool parse_ident(const char* rest);
    bool place_error(std::size_t at);
    bool parse_escape(std::string& out);
    bool parse_hex4(std::uint32_t& out);
    bool number_to_float(std::size_t start, bool integer_overflowed, std::uint64_t significand,
                         std::int64_t exponent, bool positive, double& out);

    std::string_view text_;
    std::size_t index_ = 0;
    int remaining_depth_ = RECURSION_LIMIT;
    bool failed_ = false;
    JsonError error_;
    std::string scratch_;
};

// Reading the elements of an array.
class JsonSeq {
public:
    explicit JsonSeq(JsonReader& reader) : reader_(reader) {}
    // Moves to the next element: has = true with the reader before it, or
    // has = false at the closing bracket.
    bool next(bool& has);
    JsonReader& reader() { return reader_; }

private:
    JsonReader& reader_;
    bool first_ = true;
};

// Reading the members of an object.
class JsonMap {
public:
    explicit JsonMap(JsonReader& reader) : reader_(reader) {}
    // Moves to the next member: has = true with the reader at the key's
    // opening quote (read it with read_key_str, read_key_u64 or a name
    // reader), or has = false at the closing brace.
    bool next_key(bool& has);
    // next_key, then the key's text.
    bool next_key(std::string_view& key, bool& has);
    // Before the member's value.
    bool colon() { return reader_.parse_object_colon(); }
    // Colon and value of a member that is not read.
    bool skip_value() { return reader_.parse_object_colon() && reader_.skip_value(); }
    JsonReader& reader() { return reader_; }

private:
    JsonReader& reader_;
    bool first_ = true;
};

// The members of a record read in object form: lookup of a key among the
// member names (declared order, at most 64) and the duplicate and missing rules.
// A record reader checks its required members with require() in declared
// order after the closing brace, so the first missing one is named.
class MemberSet {
public:
    explicit MemberSet(std::span<const std::string_view> names) : names_(names) {}
    // Index of `key` among the names, or -1 for a member to skip.
    int find(std::string_view key);
    // Records member `index`; fails with the duplicate-field error when it was met before.
    bool take(JsonReader& reader, int index);
    bool has(int index) const { return (seen_ >> index) & 1u; }
    // True when member `index` was met, else the missing-field error naming it.
    bool require(JsonReader& reader, int index) const {
        return has(index) || reader.fail_missing_field(names_[std::size_t(index)]);
    }

private:
    std::span<const std::string_view> names_;
    std::uint64_t seen_ = 0;
    std::size_t next_ = 0;
};

// The members of an object, checked against `members`: the value of each
// known member is read by read_member(int index) with the reader before it;
// a member met twice is the duplicate error, any other member is skipped
// with its value. The caller checks the required members afterwards.
template <class ReadMember>
bool read_members(JsonMap& map, MemberSet& members, ReadMember&& read_member) {
    for (;;) {
        std::string_view key;
        bool has = false;
        if (!map.next_key(key, has)) return false;
        if (!has) return true;
        const int index = members.find(key);
        if (index < 0) {
            if (!map.skip_value()) return false;
            continue;
        }
        if (!members.take(map.reader(), index) || !map.colon() || !read_member(index)) return false;
    }
}

// An optional value: null (absent) or a value read with read(JsonReader&, T&).
template <class T, class Read>
bool read_optional(JsonReader& reader, std::optional<T>& out, Read&& read) {
    bool present = false;
    if (!reader.read_option(present)) return false;
    if (!present) {
        out.reset();
        return true;
    }
    T value{};
    if (!read(reader, value)) return false;
    out = std::move(value);
    return true;
}

// A list: an array only ("a sequence"), each element read with
// read_element(JsonReader&, T&); the first bad element fails the list.
template <class T, class ReadElement>
bool read_list(JsonReader& reader, std::vector<T>& out, ReadElement&& read_element) {
    out.clear();
    return reader.read_seq("a sequence", [&](JsonSeq& seq) {
        for (;;) {
            bool has = false;
            if (!seq.next(has)) return false;
            if (!has) return true;
            T element{};
            if (!read_element(reader, element)) return false;
            out.push_back(std::move(element));
        }
    });
}

// Any thread. Reads one whole JSON text with read(JsonReader&, T&); only
// white space may follow the value. The error is the positioned error text.
template <class T, class Read>
Result<T> read_json_text(std::string_view text, Read&& read) {
    JsonReader reader(text);
    T value{};
    if (!read(reader, value) || !reader.finish()) return Result<T>::failure(reader.error_text());
    return value;
}

// ---- template definitions ------------------------------------------------

template <class Visit>
bool JsonReader::read_seq(std::string_view expected, Visit&& visit) {
    return read_struct(expected, nullptr, std::forward<Visit>(visit));
}

template <class Visit>
bool JsonReader::read_map(std::string_view expected, Visit&& visit) {
    return read_struct(expected, std::forward<Visit>(visit), nullptr);
}

template <class OnObject, class OnArray>
bool JsonReader::read_struct(std::string_view expected, OnObject&& on_object, OnArray&& on_array) {
    const int c = parse_whitespace();
    if (c == END) return fail_syntax_at_peek(JsonSyntax::EofWhileParsingValue);
    // A null visitor means the form is not accepted (read_seq, read_map).
    constexpr bool takes_object = !std::is_null_pointer_v<std::remove_cvref_t<OnObject>>;
    constexpr bool takes_array = !std::is_null_pointer_v<std::remove_cvref_t<OnArray>>;
    bool ok = false;
    bool closed = false;
    if (c == '[' && takes_array) {
        if (!enter_container()) return false;
        eat_char();
        JsonSeq seq(*this);
        if constexpr (takes_array) ok = on_array(seq);
        leave_container();
        closed = end_seq();
    } else if (c == '{' && takes_object) {
        if (!enter_container()) return false;
        eat_char();
        JsonMap map(*this);
        if constexpr (takes_object) ok = on_object(map);
        leave_container();
        closed = end_map();
    } else {
        return fail_invalid_type_at_peek(expected);
    }
    // The closing bracket is looked for even after a failure, so that an
    // error without a place is placed behind it, as for every container.
    return (ok && closed) || fix_position();
}

template <class OnBare, class OnContent>
bool JsonReader::read_enum(std::span<const std::string_view> names, OnBare&& on_bare,
                           OnContent&& on_content) {
    int c = parse_whitespace();
    if (c == '{') {
        if (!enter_container()) return false;
        eat_char();
        std::size_t index = 0;
        const bool ok = read_variant_name(names, index) && parse_object_colon() && on_content(index);
        leave_container();
        if (!ok) return false;
        c = parse_whitespace();
        if (c == '}') {
            eat_char();
            return true;
        }
        return fail_syntax(c == END ? JsonSyntax::EofWhileParsingObject : JsonSyntax::ExpectedSomeValue);
    }
    if (c == '"') {
        std::size_t index = 0;
        return read_variant_name(names, index) && on_bare(index);
    }
    return fail_syntax_at_peek(c == END ? JsonSyntax::EofWhileParsingValue : JsonSyntax::ExpectedSomeValue);
}

}  // namespace varek
