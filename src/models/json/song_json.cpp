/*
 * Serialises the song's pattern chain, its automation blocks keyed by position and its per-channel
 * flags, and reads them back from object or array form. Writing nests song, then block, then
 * channel or global entry, and skips absent optionals and non-finite parameter values. Reading
 * follows the same nesting, and each reader matches one writer. In every read callback the index
 * is the member's position in its name table.
 */
#include "models/json/song_json.h"

#include <array>
#include <cmath>
#include <string_view>

#include "json/number_text.h"
#include "models/json/lane_param_json.h"
#include "models/json/list_json.h"

namespace varek {
namespace {

// The index that read_song_member receives is a position in this table, and the song's array form
// lists its elements in this same order.
constexpr std::array<std::string_view, 4> SONG_MEMBERS = {"patterns", "automation", "has_automation",
                                                          "has_automation_blocks"};
constexpr std::array<std::string_view, 3> CHANNEL_MEMBERS = {"mute", "solo", "params"};
// Both global readers and writers also use this table to index their field-pointer arrays, so its
// order must stay swing, tempo, morph.
constexpr std::array<std::string_view, 3> GLOBAL_MEMBERS = {"swing", "tempo", "morph"};

// ---- writing --------------------------------------------------------------

void write_channel_automation(JsonWriter& w, const ChannelAutomation& entry) {
    w.begin_object();
    if (entry.mute) w.member_bool("mute", *entry.mute);
    if (entry.solo) w.member_bool("solo", *entry.solo);
    // A first pass decides whether to write "params" at all. An empty map, or one with only
    // non-finite values, leaves the key out instead of writing an empty object.
    bool any_finite = false;
    for (const auto& [param, value] : entry.params) any_finite = any_finite || std::isfinite(value);
    if (any_finite) {
        w.key("params");
        w.begin_object();
        for (const auto& [param, value] : entry.params) {
            // write_f32 would put null here, and read_params cannot read a null back as a
            // parameter value.
            if (!std::isfinite(value)) continue;
            write_lane_param_key(w, param);
            w.write_f32(value);
        }
        w.end_object();
    }
    w.end_object();
}

void write_global_automation(JsonWriter& w, const GlobalAutomation& global) {
    w.begin_object();
    // Member pointers let one loop write each present field under its GLOBAL_MEMBERS name. A
    // present non-finite value still goes through write_f32, becomes null, and reads back as
    // absent.
    const std::optional<float> GlobalAutomation::*fields[] = {
        &GlobalAutomation::swing, &GlobalAutomation::tempo, &GlobalAutomation::morph};
    for (std::size_t i = 0; i < GLOBAL_MEMBERS.size(); ++i) {
        const auto& value = global.*fields[i];
        if (value) {
            w.key(GLOBAL_MEMBERS[i]);
            w.write_f32(*value);
        }
    }
    w.end_object();
}

void write_block(JsonWriter& w, const AutomationBlock& block) {
    // The outer array is the two-element tuple and the inner one has one slot per channel, e.g.
    // [[{"mute":true},null,...],null].
    w.begin_array();
    w.begin_array();
    for (const auto& entry : block.channels) {
        if (entry) {
            write_channel_automation(w, *entry);
        } else {
            w.write_null();
        }
    }
    w.end_array();
    if (block.global) {
        write_global_automation(w, *block.global);
    } else {
        w.write_null();
    }
    w.end_array();
}

// ---- reading --------------------------------------------------------------

bool read_params(JsonReader& r, LaneParamMap<float>& out) {
    // Keys are parameter variant names; a key given twice keeps the later value.
    return read_lane_param_map(r, out, [](JsonReader& reader, float& v) { return reader.read_f32(v); });
}

bool read_channel_automation(JsonReader& r, ChannelAutomation& out) {
    constexpr std::string_view expected = "struct ChannelAutomation";
    return r.read_struct(
        expected,
        [&](JsonMap& map) {
            MemberSet members(CHANNEL_MEMBERS);
            return read_members(map, members, [&](int index) {
                // The index follows CHANNEL_MEMBERS: 0 is mute, 1 is solo, and the remaining index
                // is params.
                switch (index) {
                    case 0:
                        return r.read_optional_bool(out.mute);
                    case 1:
                        return r.read_optional_bool(out.solo);
                    default:
                        return read_params(r, out.params);
                }
            });
        },
        [&](JsonSeq& seq) {
            // The array form needs mute and solo but not params, so [true, null] is complete while
            // [true] fails with a length error at 1.
            constexpr std::string_view with_length = "struct ChannelAutomation with 3 elements";
            bool has = false;
            if (!seq.next(has)) return false;
            if (!has) return r.fail_invalid_length(0, with_length);
            if (!r.read_optional_bool(out.mute) || !seq.next(has)) return false;
            if (!has) return r.fail_invalid_length(1, with_length);
            if (!r.read_optional_bool(out.solo) || !seq.next(has)) return false;
            // A missing third element leaves params as it was.
            return !has || read_params(r, out.params);
        });
}

bool read_global_automation(JsonReader& r, GlobalAutomation& out) {
    // Field i of either form is the i-th name in GLOBAL_MEMBERS.
    std::optional<float>* fields[] = {&out.swing, &out.tempo, &out.morph};
    return r.read_struct(
        "struct GlobalAutomation",
        [&](JsonMap& map) {
            MemberSet members(GLOBAL_MEMBERS);
            return read_members(map, members, [&](int index) { return r.read_optional_f32(*fields[index]); });
        },
        [&](JsonSeq& seq) {
            // The array form requires all three elements, even though each one is read as an
            // optional value.
            for (std::size_t i = 0; i < 3; ++i) {
                bool has = false;
                if (!seq.next(has)) return false;
                if (!has) return r.fail_invalid_length(i, "struct GlobalAutomation with 3 elements");
                if (!r.read_optional_f32(*fields[i])) return false;
            }
            return true;
        });
}

bool read_automation(JsonReader& r, std::map<std::uint64_t, AutomationBlock>& out) {
    // The map is cleared first, so it holds only the blocks in this document; a repeated position
    // keeps the later block.
    out.clear();
    return r.read_map("a map", [&](JsonMap& map) {
        for (;;) {
            bool has = false;
            if (!map.next_key(has)) return false;
            if (!has) return true;
            std::uint64_t position = 0;
            // Object keys are strings, so the position is parsed from the key text that write_song
            // produced with append_u64.
            if (!r.read_key_u64(position) || !map.colon()) return false;
            AutomationBlock block;
            if (!read_automation_block(r, block)) return false;
            out.insert_or_assign(position, std::move(block));
        }
    });
}

bool read_has_automation(JsonReader& r, std::array<bool, SONG_CHANNEL_COUNT>& out) {
    return read_fixed_array(r, "an array of length 8", SONG_CHANNEL_COUNT,
                            [&](JsonReader& reader, std::size_t i) { return reader.read_bool(out[i]); });
}

// Both forms of a song call this, with index as the member's position in SONG_MEMBERS.
bool read_song_member(JsonReader& r, int index, Song& song) {
    switch (index) {
        case 0:
            return read_u64_list(r, song.patterns);
        case 1:
            return read_automation(r, song.automation);
        case 2:
            return read_has_automation(r, song.has_automation);
        default:
            return read_bool_list(r, song.has_automation_blocks);
    }
}

}  // namespace

void write_song(JsonWriter& w, const Song& song) {
    w.begin_object();
    w.key("patterns");
    write_u64_list(w, song.patterns);
    w.key("automation");
    w.begin_object();
    // One buffer is reused for every key. std::map visits positions in ascending numeric order,
    // e.g. 4 before 16, so the keys are written in that order.
    std::string position;
    for (const auto& [at, block] : song.automation) {
        position.clear();
        append_u64(position, at);
        w.key(std::string_view(position));
        write_block(w, block);
    }
    w.end_object();
    w.key("has_automation");
    w.begin_array();
    // has_automation is a fixed-size array rather than a vector, so it is written inline here.
    for (const bool flag : song.has_automation) w.write_bool(flag);
    w.end_array();
    w.key("has_automation_blocks");
    write_bool_list(w, song.has_automation_blocks);
    w.end_object();
}

bool read_automation_block(JsonReader& r, AutomationBlock& out) {
    constexpr std::string_view expected = "a tuple of size 2";
    return r.read_seq(expected, [&](JsonSeq& seq) {
        bool has = false;
        if (!seq.next(has)) return false;
        if (!has) return r.fail_invalid_length(0, expected);
        // A null slot leaves that channel empty; otherwise emplace creates the entry and it is
        // read directly into place.
        const bool channels_read = read_fixed_array(
            r, "an array of length 8", SONG_CHANNEL_COUNT, [&](JsonReader& reader, std::size_t i) {
                bool present = false;
                if (!reader.read_option(present)) return false;
                if (!present) return true;
                return read_channel_automation(reader, out.channels[i].emplace());
            });
        if (!channels_read || !seq.next(has)) return false;
        if (!has) return r.fail_invalid_length(1, expected);
        bool present = false;
        if (!r.read_option(present)) return false;
        // The second tuple element is the global entry; null leaves out.global empty.
        return !present || read_global_automation(r, out.global.emplace());
    });
}

bool read_song(JsonReader& r, Song& out) {
    Song song;
    const bool ok = r.read_struct(
        "struct Song",
        [&](JsonMap& map) {
            MemberSet members(SONG_MEMBERS);
            // Only patterns and automation are required; the two flag members keep their earlier
            // values when omitted.
            return read_members(map, members, [&](int index) { return read_song_member(r, index, song); }) &&
                   members.require(r, 0) && members.require(r, 1);
        },
        [&](JsonSeq& seq) {
            for (int i = 0; i < 4; ++i) {
                bool has = false;
                if (!seq.next(has)) return false;
                if (!has)
                    return i >= 2 || r.fail_invalid_length(std::size_t(i), "struct Song with 4 elements");
                if (!read_song_member(r, i, song)) return false;
            }
            return true;
        });
    // out changes only on success, so a failed read leaves it as it was.
    if (ok) out = std::move(song);
    return ok;
}

}  // namespace varek
