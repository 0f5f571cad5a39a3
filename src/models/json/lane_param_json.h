#pragma once
// JSON form of parameter targets: a target is stored only as an object key
// spelled as its variant name ("Level", "Morph"), and target-keyed maps are
// written in identifier order.

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/lane_param.h"

namespace varek {

// Any thread. One target name at the reader's position: a string matched
// exactly (else the unknown-variant error listing the 109 names); a
// non-string fails expecting "variant identifier".
bool read_lane_param(JsonReader& reader, LaneParam& out);

// Any thread. The member key of a target, in the writer's style.
void write_lane_param_key(JsonWriter& writer, LaneParam param);

// Any thread. A target-keyed object ("a map" otherwise); every value read with
// read_value(JsonReader&, T&). A key met twice keeps the later value.
template <class T, class ReadValue>
bool read_lane_param_map(JsonReader& reader, LaneParamMap<T>& out, ReadValue&& read_value) {
    out.clear();
    return reader.read_map("a map", [&](JsonMap& map) {
        for (;;) {
            bool has = false;
            if (!map.next_key(has)) return false;
            if (!has) return true;
            LaneParam key = LaneParam::None;
            if (!read_lane_param(reader, key) || !map.colon()) return false;
            T value{};
            if (!read_value(reader, value)) return false;
            out.insert_or_assign(key, std::move(value));
        }
    });
}

// Any thread. A target-keyed object in identifier order (an empty map as {});
// every value written with write_value(JsonWriter&, const T&).
template <class T, class WriteValue>
void write_lane_param_map(JsonWriter& writer, const LaneParamMap<T>& map, WriteValue&& write_value) {
    writer.begin_object();
    for (const auto& [param, value] : map) {
        write_lane_param_key(writer, param);
        write_value(writer, value);
    }
    writer.end_object();
}

}  // namespace varek
