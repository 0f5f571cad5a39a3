/*
 * Each reader pairs the shared read_list helper with one scalar reader of JsonReader. Each writer
 * loops over the values between begin_array and end_array. No state is kept, so each call handles
 * exactly one list at the current position.
 */
#include "models/json/list_json.h"

namespace varek {

bool read_u64_list(JsonReader& reader, std::vector<std::uint64_t>& out) {
    return read_list(reader, out, [](JsonReader& r, std::uint64_t& v) { return r.read_u64(v); });
}

bool read_bool_list(JsonReader& reader, std::vector<bool>& out) {
    return read_list(reader, out, [](JsonReader& r, bool& v) { return r.read_bool(v); });
}

bool read_f32_list(JsonReader& reader, std::vector<float>& out) {
    return read_list(reader, out, [](JsonReader& r, float& v) { return r.read_f32(v); });
}

bool read_optional_string_list(JsonReader& reader, std::vector<std::optional<std::string>>& out) {
    return read_list(reader, out, [](JsonReader& r, std::optional<std::string>& v) {
        // read_optional wraps the string reader, so the list accepts the nulls that
        // write_optional_string_list writes for empty slots.
        return read_optional(r, v, [](JsonReader& rr, std::string& s) { return rr.read_string(s); });
    });
}

void write_u64_list(JsonWriter& writer, std::span<const std::uint64_t> values) {
    writer.begin_array();
    for (const std::uint64_t v : values) writer.write_u64(v);
    writer.end_array();
}

// std::vector<bool> packs its bits and has no contiguous bool storage to view as a span, so this
// writer takes the vector itself.
void write_bool_list(JsonWriter& writer, const std::vector<bool>& values) {
    writer.begin_array();
    for (const bool v : values) writer.write_bool(v);
    writer.end_array();
}

void write_optional_string_list(JsonWriter& writer, std::span<const std::optional<std::string>> values) {
    writer.begin_array();
    for (const auto& v : values) {
        if (v) {
            writer.write_string(*v);
        } else {
            writer.write_null();
        }
    }
    writer.end_array();
}

void write_f32_list(JsonWriter& writer, std::span<const float> values, float default_for_nan) {
    writer.begin_array();
    // write_required_f32 replaces a non-finite value, using default_for_nan for NaN, so every
    // element stays a number that read_f32_list accepts.
    for (const float v : values) writer.write_required_f32(v, default_for_nan);
    writer.end_array();
}

}  // namespace varek
