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

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varek {

enum class JsonStyle { Pretty, Compact };

class JsonWriter {
public:
    // Any thread. Appends to `out`, which must outlive the writer.
    JsonWriter(std::string& out, JsonStyle style);

    JsonStyle style() const { return style_; }
    std::string& text() { return out_; }

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();

    // The key of the next member: separator, layout and the quoted, escaped name.
    void key(std::string_view name);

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

    // Key and value in one call, for the common member kinds.
    void member_bool(std::string_view name, bool value) { key(name), write_bool(value); }
    void member_u64(std::string_view name, std::uint64_t value) { key(name), write_u64(value); }
    void member_f32(std::string_view name, float value) { key(name), write_f32(value); }
    void member_string(std::string_view name, std::string_view value) { key(name), write_string(value); }

private:
    void before_value();
    void element_prefix();
    void open(char bracket);
    void close(char bracket);

    std::string& out_;
    JsonStyle style_;
    bool after_key_ = false;
    // One entry per open container: whether it has received an element.
    std::vector<bool> filled_;
};

// Any thread. Appends `value` as a JSON string: quotes, \" \\ \b \t \n \f \r,
// \u00xx (lower-case hex) for the other control characters, all else as is.
void append_json_string(std::string& out, std::string_view value);

}  // namespace varek
