#pragma once
// Streaming JSON writer for every JSON text of the data model. It appends to
// one growing string with no document tree in between. The two styles write
// the same members in the same order with the same value texts and differ
// only in white space:
//   Pretty  - files and undo snapshots: two-space indentation, one element per
//             line, ": " after a key, empty containers as {} and [].
//   Compact - host-state fields: no white space at all.
// Writing never fails. The caller keeps the structure balanced: a key only
// inside an object and followed by exactly one value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varek {

enum class JsonStyle { Pretty, Compact };

// A member name. A string literal is checked when the program is built, so
// the model's fixed names skip the escape test; any other text is escaped as
// needed when written. (A `const char*` that is not a literal must be passed
// as a std::string_view.)
class JsonName {
public:
    consteval JsonName(const char* literal) : text_(literal), plain_(is_plain(text_)) {}  // NOLINT
    JsonName(std::string_view text) : text_(text) {}                                      // NOLINT
    JsonName(const std::string& text) : text_(text) {}                                    // NOLINT

    std::string_view text() const { return text_; }
    // Known to need no escape.
    bool plain() const { return plain_; }

private:
    static constexpr bool is_plain(std::string_view s) {
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == '"' || c == '\\') return false;
        }
        return true;
    }
    std::string_view text_;
    bool plain_ = false;
};

class JsonWriter {
public:
    // Any thread. Appends to `out`, which must outlive the writer.
    JsonWriter(std::string& out, JsonStyle style);
    // Any thread. Writes one value as it stands `depth` containers deep in a
    // larger text, right after its key or its separator: the same bytes the
    // writer of the whole text puts there, so the value can be written once
    // and inserted again with raw_value (the project text's parts).
    JsonWriter(std::string& out, JsonStyle style, std::size_t depth);

    JsonStyle style() const { return style_; }
    std::string& text() { return out_; }

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();

    // The key of the next member: separator, layout and the quoted, escaped name.
    void key(JsonName name);

    void write_null();
    void write_bool(bool value);
    void write_u64(std::uint64_t value);
    void write_i64(std::int64_t value);
    // null when the value is not finite.
    void write_f32(float value);
    void write_f64(double value);
    // For numbers that a reader requires: never null (see storable_f32).
    void write_required_f32(float value, float default_for_nan);
    // null when absent (or not finite).
    void write_optional_f32(const std::optional<float>& value);
    void write_string(std::string_view value);
    // A value that a writer made with the depth constructor, at this
    // writer's current depth, wrote: its separator and layout, then the text
    // as it is.
    void raw_value(std::string_view text);

    // Key and value in one call (the same text as key() and write_xxx()).
    void member_null(JsonName name);
    void member_bool(JsonName name, bool value);
    void member_u64(JsonName name, std::uint64_t value);
    void member_f32(JsonName name, float value);
    void member_required_f32(JsonName name, float value, float default_for_nan);
    void member_optional_f32(JsonName name, const std::optional<float>& value);
    void member_string(JsonName name, std::string_view value);

private:
    // The separator and layout before an element (none right after a key).
    template <class Piece>
    void before_value(Piece& piece);
    template <class Piece>
    void element_prefix(Piece& piece);
    template <class Piece>
    void key_into(Piece& piece, JsonName name);
    void open(char bracket);
    void close(char bracket);

    std::string& out_;
    JsonStyle style_;
    bool after_key_ = false;
    // One entry per open container: whether it has received an element.
    std::vector<char> filled_;
};

// Any thread. Appends `value` as a JSON string: quotes, \" \\ \b \t \n \f \r,
// \u00xx (lower-case hex) for the other control characters, all else as is.
void append_json_string(std::string& out, std::string_view value);

}  // namespace varek
