/*
 * Reads and writes the project record as JSON. Writing goes through write_save_file_frame, which
 * calls back once for each value in text order. The writers for single values (tempo, swing,
 * groove amount, slice markers, names) are shared with the text cache, so both produce the same
 * bytes. Reading accepts an object, whose members come by name, or an array, whose members come by
 * position and may end early only where the remaining members are optional. In both forms, a
 * member that is absent keeps its default from VarekSaveFile.
 */
#include "project/save_file_json.h"

#include <array>

#include "models/json/channel_pattern_json.h"
#include "models/json/list_json.h"
#include "models/json/pattern_json.h"
#include "models/json/song_json.h"
#include "models/slice_boundaries.h"
#include "patch/parsed_patch_json.h"

namespace varek {

namespace {

// Each name sits at the index of its Member value below, and that index is the member id that
// MemberSet and read_member use.
constexpr std::array<std::string_view, 14> SAVE_FILE_MEMBERS = {
    "version",      "tempo",         "swing",         "groove_template", "groove_amount",
    "song_chain",   "pattern_chain", "song",          "patches_a",       "patches_b",
    "sample_paths", "patterns",      "slice_markers", "channel_names"};

enum Member : int {
    VERSION,
    TEMPO,
    SWING,
    GROOVE_TEMPLATE,
    GROOVE_AMOUNT,
    SONG_CHAIN,
    PATTERN_CHAIN,
    SONG,
    PATCHES_A,
    PATCHES_B,
    SAMPLE_PATHS,
    PATTERNS,
    SLICE_MARKERS,
    CHANNEL_NAMES,
    MEMBER_COUNT,
};

// Five members are optional: groove template, groove amount, pattern chain, slice markers and
// channel names. Every other member must be present.
constexpr bool is_required(int member) {
    return member != GROOVE_TEMPLATE && member != GROOVE_AMOUNT && member != PATTERN_CHAIN &&
           member != SLICE_MARKERS && member != CHANNEL_NAMES;
}

constexpr std::string_view SAVE_FILE_ARRAY_EXPECTED = "struct VarekSaveFile with 14 elements";
// A default-built record; its tempo, swing and groove amount are the defaults passed to
// write_required_f32.
const VarekSaveFile DEFAULTS{};

bool read_patches(JsonReader& r, std::vector<ParsedPatch>& out) {
    return read_list(r, out, read_parsed_patch);
}

bool read_member(JsonReader& r, VarekSaveFile& f, int member) {
    // Member ids outside 0..12 fall through to the default case, which reads the channel names,
    // member 13.
    switch (member) {
        case VERSION:
            return r.read_u32(f.version);
        case TEMPO:
            return r.read_f32(f.tempo);
        case SWING:
            return r.read_f32(f.swing);
        case GROOVE_TEMPLATE:
            return r.read_u8(f.groove_template);
        case GROOVE_AMOUNT:
            return r.read_f32(f.groove_amount);
        case SONG_CHAIN:
            return read_u64_list(r, f.song_chain);
        case PATTERN_CHAIN:
            return read_u64_list(r, f.pattern_chain);
        case SONG:
            return read_song(r, f.song);
        case PATCHES_A:
            return read_patches(r, f.patches_a);
        case PATCHES_B:
            return read_patches(r, f.patches_b);
        case SAMPLE_PATHS:
            return read_optional_string_list(r, f.sample_paths);
        case PATTERNS:
            return read_pattern_list(r, f.patterns);
        case SLICE_MARKERS:
            if (!read_list(r, f.slice_markers, read_f32_list)) return false;
            // Each slot's markers are sanitized once read, so a loaded file only ever holds
            // sanitized lists.
            for (std::vector<float>& markers : f.slice_markers) sanitize_slice_markers(markers);
            return true;
        default:
            return read_save_file_channel_names(r, f.channel_names);
    }
}

// A little more than the pretty text of `file` takes. Building the
// multi-megabyte text in one allocation spares the copies and the fresh
// pages of every doubling, which cost more than the writing itself.
std::size_t estimated_text_size(const VarekSaveFile& file) {
    // For example, 8 patches per layer give 16384 + 16 × 10240 = 180224 bytes, before the song and
    // the patterns are added.
    std::size_t bytes = 16384 + (file.patches_a.size() + file.patches_b.size()) * 10240 +
                        file.song.automation.size() * 1024 + file.song.patterns.size() * 64;
    for (const Pattern& pattern : file.patterns) {
        for (const ChannelPattern& channel : pattern.channels) {
            bytes += 4096 + channel.steps.size() * 1100 + channel.slice_boundaries.size() * 64 +
                     channel.param_lane_auto_rand.size() * 320;
            for (const auto& [param, values] : channel.param_lanes) bytes += 64 + values.size() * 48;
            for (const auto& [param, flags] : channel.param_lanes_rnd) bytes += 64 + flags.size() * 48;
        }
    }
    return bytes;
}

}  // namespace

// The depth is the nesting level the value sits at in the whole text, so a part written alone is
// indented exactly as it is in place.
std::size_t save_file_value_depth(SaveFileValue::Kind kind) {
    switch (kind) {
        case SaveFileValue::PatchA:
        case SaveFileValue::PatchB:
            return 2;  // the object, the list
        case SaveFileValue::ChannelPattern:
            return 4;  // the object, the pattern list, the pattern, its channel list
        default:
            return 1;
    }
}

void write_save_file_tempo(JsonWriter& w, float tempo) {
    w.write_required_f32(tempo, DEFAULTS.tempo);
}

void write_save_file_swing(JsonWriter& w, float swing) {
    w.write_required_f32(swing, DEFAULTS.swing);
}

void write_save_file_groove_amount(JsonWriter& w, float amount) {
    w.write_required_f32(amount, DEFAULTS.groove_amount);
}

void write_save_file_slice_markers(JsonWriter& w, std::span<const std::vector<float>> markers) {
    w.begin_array();
    for (const auto& slot : markers) write_f32_list(w, slot, 0.f);
    w.end_array();
}

void write_save_file_channel_names(JsonWriter& w, std::span<const std::string> names) {
    w.begin_array();
    for (const std::string& name : names) w.write_string(name);
    w.end_array();
}

bool read_save_file_channel_names(JsonReader& r, std::vector<std::string>& out) {
    return read_list(r, out, [](JsonReader& reader, std::string& name) { return reader.read_string(name); });
}

void write_save_file(JsonWriter& w, const VarekSaveFile& f) {
    // The shape comes from the record's own list lengths, so the indices passed to the callback
    // stay in range whatever the file holds.
    const SaveFileShape shape{f.patches_a.size(), f.patches_b.size(), f.patterns.size()};
    // Every branch returns void, and the switch covers each kind the frame passes.
    write_save_file_frame(w, shape, [&f](JsonWriter& out, const SaveFileValue& value) {
        switch (value.kind) {
            case SaveFileValue::Version:
                return out.write_u64(f.version);
            case SaveFileValue::Tempo:
                return write_save_file_tempo(out, f.tempo);
            case SaveFileValue::Swing:
                return write_save_file_swing(out, f.swing);
            case SaveFileValue::GrooveTemplate:
                return out.write_u64(f.groove_template);
            case SaveFileValue::GrooveAmount:
                return write_save_file_groove_amount(out, f.groove_amount);
            case SaveFileValue::SongChain:
                return write_u64_list(out, f.song_chain);
            case SaveFileValue::PatternChain:
                return write_u64_list(out, f.pattern_chain);
            case SaveFileValue::Song:
                return write_song(out, f.song);
            case SaveFileValue::PatchA:
                return write_parsed_patch(out, f.patches_a[value.index]);
            case SaveFileValue::PatchB:
                return write_parsed_patch(out, f.patches_b[value.index]);
            case SaveFileValue::SamplePaths:
                return write_optional_string_list(out, f.sample_paths);
            case SaveFileValue::ChannelPattern:
                return write_channel_pattern(out, f.patterns[value.index].channels[value.channel]);
            case SaveFileValue::SliceMarkers:
                return write_save_file_slice_markers(out, f.slice_markers);
            case SaveFileValue::ChannelNames:
                return write_save_file_channel_names(out, f.channel_names);
        }
    });
}

std::string save_file_text(const VarekSaveFile& file) {
    std::string text;
    // The space is reserved up front so the text is built in a single allocation.
    text.reserve(estimated_text_size(file));
    JsonWriter writer(text, JsonStyle::Pretty);
    write_save_file(writer, file);
    return text;
}

bool read_save_file(JsonReader& r, VarekSaveFile& out) {
    VarekSaveFile file;
    // read_struct is given two readers: one for the object form and one for the array form.
    const bool ok = r.read_struct(
        "struct VarekSaveFile",
        [&](JsonMap& map) {
            MemberSet members(SAVE_FILE_MEMBERS);
            // Members come by name here; afterwards each required member must have been seen,
            // while an absent optional member keeps its default from `file`.
            if (!read_members(map, members, [&](int member) { return read_member(r, file, member); }))
                return false;
            for (int member = 0; member < MEMBER_COUNT; ++member) {
                if (is_required(member) && !members.require(r, member)) return false;
            }
            return true;
        },
        [&](JsonSeq& seq) {
            bool ended = false;
            // Once the array has ended, each remaining member must be optional. An array of 11
            // elements fails at member 11, the patterns. An array of 12 elements reads the
            // patterns and leaves the last two at their defaults.
            for (int member = 0; member < MEMBER_COUNT; ++member) {
                bool has = false;
                if (!ended) {
                    if (!seq.next(has)) return false;
                    ended = !has;
                }
                if (ended) {
                    if (is_required(member))
                        return r.fail_invalid_length(std::size_t(member), SAVE_FILE_ARRAY_EXPECTED);
                    continue;
                }
                if (!read_member(r, file, member)) return false;
            }
            return true;
        });
    // `out` changes only when the whole record reads; on failure it keeps its old value.
    if (ok) out = std::move(file);
    return ok;
}

Result<VarekSaveFile> read_save_file(std::string_view text) {
    // read_json_text reads the whole text and reports the reader's error through the Result.
    return read_json_text<VarekSaveFile>(
        text, [](JsonReader& r, VarekSaveFile& out) { return read_save_file(r, out); });
}

}  // namespace varek
