/*
 * Writes a pattern as an object holding its channel array, and reads it back from either object or
 * array form. The writers nest: the list writer calls the pattern writer, which calls the channel
 * writer once per channel. The readers mirror this, and read_fixed_array makes sure there are
 * exactly CHANNEL_COUNT channels.
 */
#include "models/json/pattern_json.h"

#include <array>
#include <string_view>

#include "models/json/channel_pattern_json.h"
#include "models/json/list_json.h"

namespace varek {
namespace {

// This is the only known member, so MemberSet index 0 always means "channels".
constexpr std::array<std::string_view, 1> PATTERN_MEMBERS = {"channels"};

}  // namespace

void write_channel_patterns(JsonWriter& w, const Pattern& pattern) {
    w.begin_array();
    for (const ChannelPattern& channel : pattern.channels) write_channel_pattern(w, channel);
    w.end_array();
}

void write_pattern(JsonWriter& w, const Pattern& pattern) {
    w.begin_object();
    w.key("channels");
    write_channel_patterns(w, pattern);
    w.end_object();
}

void write_pattern_list(JsonWriter& w, std::span<const Pattern> patterns) {
    w.begin_array();
    for (const Pattern& pattern : patterns) write_pattern(w, pattern);
    w.end_array();
}

bool read_channel_patterns(JsonReader& r, std::array<ChannelPattern, CHANNEL_COUNT>& out) {
    return read_fixed_array(r, "an array of length 8", CHANNEL_COUNT, [&](JsonReader& reader, std::size_t i) {
        return read_channel_pattern(reader, out[i]);
    });
}

bool read_pattern(JsonReader& r, Pattern& out) {
    Pattern pattern;
    const bool ok = r.read_struct(
        "struct Pattern",
        [&](JsonMap& map) {
            MemberSet members(PATTERN_MEMBERS);
            // With a single known member the callback ignores its index, and require(r, 0) fails
            // when "channels" never appeared.
            return read_members(map, members,
                                [&](int) { return read_channel_patterns(r, pattern.channels); }) &&
                   members.require(r, 0);
        },
        [&](JsonSeq& seq) {
            bool has = false;
            if (!seq.next(has)) return false;
            // An empty array counts as a length error at element 0.
            if (!has) return r.fail_invalid_length(0, "struct Pattern with 1 element");
            return read_channel_patterns(r, pattern.channels);
        });
    // Building into a local pattern first leaves out untouched when any part of the read fails.
    if (ok) out = std::move(pattern);
    return ok;
}

bool read_pattern_list(JsonReader& r, std::vector<Pattern>& out) {
    return read_list(r, out, read_pattern);
}

}  // namespace varek
