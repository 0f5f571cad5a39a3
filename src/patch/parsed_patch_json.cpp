/*
 * Writes a ParsedPatch as a JSON object and reads it back from either the object form or the array
 * form. Each reader builds into a local value and copies it to `out` only on success. read_keyed
 * does the same for each map, so a failure part way through leaves the caller's patch and maps
 * untouched. The object reader maps member names to the Member ids through PATCH_MEMBERS and
 * checks the two required maps only after every member has been read.
 */
#include "patch/parsed_patch_json.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace varek {

namespace {

constexpr std::array<std::string_view, 3> PATCH_MEMBERS = {"params", "enums", "is_microtonic"};
// Kept in PATCH_MEMBERS' order: the switch in read_parsed_patch compares the ids that read_members
// hands it against these values.
enum Member : int { PARAMS, ENUMS, IS_MICROTONIC };
// Expected-shape text given to fail_invalid_length when an array ends before both maps.
constexpr std::string_view PATCH_ARRAY_EXPECTED = "struct ParsedPatch with 3 elements";

// An object of `key: value` members, each value read with read_value(JsonReader&, V&).
template <class Map, class ReadValue>
bool read_keyed(JsonReader& r, Map& out, ReadValue&& read_value) {
    Map read;
    const bool ok = r.read_map("a map", [&](JsonMap& map) {
        std::string key;
        for (;;) {
            std::string_view view;
            bool has = false;
            if (!map.next_key(view, has)) return false;
            if (!has) return true;
            key.assign(view);  // the view does not outlive the next read
            typename Map::mapped_type value{};
            if (!map.colon() || !read_value(r, value)) return false;
            // A key given twice replaces its earlier value, so the later one wins.
            read.insert_or_assign(key, std::move(value));
        }
    });
    if (ok) out = std::move(read);
    return ok;
}

}  // namespace

void write_parsed_patch(JsonWriter& w, const ParsedPatch& patch) {
    w.begin_object();
    w.key("params");
    w.begin_object();
    for (const auto& [key, value] : patch.params) {
        // A skipped entry is simply absent from the text, so reading it back gives a map without
        // that key.
        if (!std::isfinite(value)) continue;
        w.key(key);
        w.write_f32(value);
    }
    w.end_object();
    w.key("enums");
    w.begin_object();
    // Text values are written as they are; unlike params, no entry is filtered out.
    for (const auto& [key, value] : patch.enums) w.member_string(key, value);
    w.end_object();
    w.member_bool("is_microtonic", patch.is_microtonic);
    w.end_object();
}

bool read_patch_params(JsonReader& r, decltype(ParsedPatch::params)& out) {
    return read_keyed(r, out, [](JsonReader& reader, float& v) { return reader.read_f32(v); });
}

bool read_patch_enums(JsonReader& r, decltype(ParsedPatch::enums)& out) {
    return read_keyed(r, out, [](JsonReader& reader, std::string& v) { return reader.read_string(v); });
}

bool read_parsed_patch(JsonReader& r, ParsedPatch& out) {
    ParsedPatch patch;
    const bool ok = r.read_struct(
        "struct ParsedPatch",
        [&](JsonMap& map) {
            MemberSet members(PATCH_MEMBERS);
            return read_members(map, members,
                                [&](int member) {
                                    switch (member) {
                                        case PARAMS:
                                            return read_patch_params(r, patch.params);
                                        case ENUMS:
                                            return read_patch_enums(r, patch.enums);
                                        default:
                                            return r.read_bool(patch.is_microtonic);
                                    }
                                }) &&
                   members.require(r, PARAMS) && members.require(r, ENUMS);
        },
        [&](JsonSeq& seq) {
            // Array form by length: 0 or 1 fails with the length found, 2 leaves is_microtonic
            // false, and 3 reads it as a bool.
            bool has = false;
            if (!seq.next(has)) return false;
            if (!has) return r.fail_invalid_length(0, PATCH_ARRAY_EXPECTED);
            if (!read_patch_params(r, patch.params) || !seq.next(has)) return false;
            if (!has) return r.fail_invalid_length(1, PATCH_ARRAY_EXPECTED);
            if (!read_patch_enums(r, patch.enums) || !seq.next(has)) return false;
            return !has || r.read_bool(patch.is_microtonic);
        });
    if (ok) out = std::move(patch);
    return ok;
}

}  // namespace varek
