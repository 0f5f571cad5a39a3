#include "project/save_file_json.h"

#include <array>

#include "models/json/list_json.h"
#include "models/json/pattern_json.h"
#include "models/json/song_json.h"
#include "models/slice_boundaries.h"
#include "patch/parsed_patch_json.h"

namespace varek {

namespace {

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

constexpr bool is_required(int member) {
    return member != GROOVE_TEMPLATE && member != GROOVE_AMOUNT && member != PATTERN_CHAIN &&
           member != SLICE_MARKERS && member != CHANNEL_NAMES;
}

constexpr std::string_view SAVE_FILE_ARRAY_EXPECTED = "struct VarekSaveFile with 14 elements";
const VarekSaveFile DEFAULTS{};

bool read_patches(JsonReader& r, std::vector<ParsedPatch>& out) {
    return read_list(r, out, read_parsed_patch);
}

bool read_member(JsonReader& r, VarekSaveFile& f, int member) {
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
            for (std::vector<float>& markers : f.slice_markers) sanitize_slice_markers(markers);
            return true;
        default:
            return read_list(r, f.channel_names,
                             [](JsonReader& reader, std::string& name) { return reader.read_string(name); });
    }
}

// A little more than the pretty text of `file` takes. Building the
// multi-megabyte text in one allocation spares the copies and the fresh
// pages of every doubling, which cost more than the writing itself.
std::size_t estimated_text_size(const VarekSaveFile& file) {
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

void write_patches(JsonWriter& w, JsonName name, const std::vector<ParsedPatch>& patches) {
    w.key(name);
    w.begin_array();
    for (const ParsedPatch& patch : patches) write_parsed_patch(w, patch);
    w.end_array();
}

}  // namespace

void write_save_file(JsonWriter& w, const VarekSaveFile& f) {
    w.begin_object();
    w.member_u64("version", f.version);
    w.member_required_f32("tempo", f.tempo, DEFAULTS.tempo);
    w.member_required_f32("swing", f.swing, DEFAULTS.swing);
    w.member_u64("groove_template", f.groove_template);
    w.member_required_f32("groove_amount", f.groove_amount, DEFAULTS.groove_amount);
    w.key("song_chain");
    write_u64_list(w, f.song_chain);
    w.key("pattern_chain");
    write_u64_list(w, f.pattern_chain);
    w.key("song");
    write_song(w, f.song);
    write_patches(w, "patches_a", f.patches_a);
    write_patches(w, "patches_b", f.patches_b);
    w.key("sample_paths");
    write_optional_string_list(w, f.sample_paths);
    w.key("patterns");
    write_pattern_list(w, f.patterns);
    w.key("slice_markers");
    w.begin_array();
    for (const auto& markers : f.slice_markers) write_f32_list(w, markers, 0.f);
    w.end_array();
    w.key("channel_names");
    w.begin_array();
    for (const std::string& name : f.channel_names) w.write_string(name);
    w.end_array();
    w.end_object();
}

std::string save_file_text(const VarekSaveFile& file) {
    std::string text;
    text.reserve(estimated_text_size(file));
    JsonWriter writer(text, JsonStyle::Pretty);
    write_save_file(writer, file);
    return text;
}

bool read_save_file(JsonReader& r, VarekSaveFile& out) {
    VarekSaveFile file;
    const bool ok = r.read_struct(
        "struct VarekSaveFile",
        [&](JsonMap& map) {
            MemberSet members(SAVE_FILE_MEMBERS);
            if (!read_members(map, members, [&](int member) { return read_member(r, file, member); }))
                return false;
            for (int member = 0; member < MEMBER_COUNT; ++member) {
                if (is_required(member) && !members.require(r, member)) return false;
            }
            return true;
        },
        [&](JsonSeq& seq) {
            bool ended = false;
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
    if (ok) out = std::move(file);
    return ok;
}

Result<VarekSaveFile> read_save_file(std::string_view text) {
    return read_json_text<VarekSaveFile>(
        text, [](JsonReader& r, VarekSaveFile& out) { return read_save_file(r, out); });
}

}  // namespace varek
