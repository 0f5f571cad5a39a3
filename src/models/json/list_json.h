#pragma once
// Lists shared by several records of the data model: pattern indices (the
// song chain, the project's chains), flags (slot flags, lane randomise flags)
// and numbers (lane values, slice marker rows), plus fixed-length arrays.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_reader.h"
#include "json/json_writer.h"

namespace varek {

// Any thread. An array only ("a sequence"); the first element of another kind
// fails the list (a negative or fractional index, a null among numbers).
bool read_u64_list(JsonReader& reader, std::vector<std::uint64_t>& out);
bool read_bool_list(JsonReader& reader, std::vector<bool>& out);
bool read_f32_list(JsonReader& reader, std::vector<float>& out);
// Texts or nulls (the sample slots' paths: null for an empty slot).
bool read_optional_string_list(JsonReader& reader, std::vector<std::optional<std::string>>& out);

// Any thread. The lists as arrays, one element per line in the pretty style,
// [] when empty. The number list's reader refuses null, so a value that is
// not finite is written as a finite one (see storable_f32).
void write_u64_list(JsonWriter& writer, std::span<const std::uint64_t> values);
void write_bool_list(JsonWriter& writer, const std::vector<bool>& values);
void write_f32_list(JsonWriter& writer, std::span<const float> values, float default_for_nan);
void write_optional_string_list(JsonWriter& writer, std::span<const std::optional<std::string>> values);

// Any thread. An array of exactly `count` elements, each read with
// read_element(JsonReader&, std::size_t index). Not an array, or one that
// ends early, fails quoting `expected` ("an array of length 8"); an element
// too many is the trailing error.
template <class ReadElement>
bool read_fixed_array(JsonReader& reader, std::string_view expected, std::size_t count,
                      ReadElement&& read_element) {
    return reader.read_seq(expected, [&](JsonSeq& seq) {
        for (std::size_t i = 0; i < count; ++i) {
            bool has = false;
            if (!seq.next(has)) return false;
            if (!has) return reader.fail_invalid_length(i, expected);
            if (!read_element(reader, i)) return false;
        }
        return true;
    });
}

}  // namespace varek
