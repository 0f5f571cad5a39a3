#pragma once
// JSON form of the project file: one object of 14 members in declared order
// ("version", "tempo", "swing", "groove_template", "groove_amount",
// "song_chain", "pattern_chain", "song", "patches_a", "patches_b",
// "sample_paths", "patterns", "slice_markers", "channel_names"), pretty,
// without a trailing newline.
//
// Readers take the members in any order and skip unknown ones, or the array
// form of up to 14 values in declared order. Required: version, tempo,
// swing, song_chain, song, patches_a, patches_b, sample_paths, patterns; the
// others default (0, 0.0 and empty lists). Nothing is checked between
// members: lists of any length read as they stand.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "project/save_file.h"
#include "util/result.h"

namespace varek {

// One member value of the text, in the order the text holds them. The
// patches' index is their channel; a pattern's channel patterns are values
// of their own.
struct SaveFileValue {
    enum Kind : std::uint8_t {
        Version,
        Tempo,
        Swing,
        GrooveTemplate,
        GrooveAmount,
        SongChain,
        PatternChain,
        Song,
        PatchA,
        PatchB,
        SamplePaths,
        ChannelPattern,
        SliceMarkers,
        ChannelNames,
    };
    Kind kind = Version;
    std::size_t index = 0;    // the patch's channel, or the pattern's slot
    std::size_t channel = 0;  // a channel pattern's channel
};

// How many containers deep a value of `kind` stands in the text (for a
// writer made with JsonWriter's depth constructor).
std::size_t save_file_value_depth(SaveFileValue::Kind kind);

// The list lengths of a record.
struct SaveFileShape {
    std::size_t patches_a = 0;
    std::size_t patches_b = 0;
    std::size_t patterns = 0;
};

// Any thread. The record's frame (the object, the member names, the arrays
// around the patches and the patterns) with each value written by
// `write_value(writer, SaveFileValue)`, in the text's order.
template <class WriteValue>
void write_save_file_frame(JsonWriter& w, const SaveFileShape& shape, WriteValue&& write_value) {
    using V = SaveFileValue;
    const auto member = [&](JsonName name, V::Kind kind) {
        w.key(name);
        write_value(w, V{kind});
    };
    const auto patches = [&](JsonName name, V::Kind kind, std::size_t count) {
        w.key(name);
        w.begin_array();
        for (std::size_t c = 0; c < count; ++c) write_value(w, V{kind, c});
        w.end_array();
    };
    w.begin_object();
    member("version", V::Version);
    member("tempo", V::Tempo);
    member("swing", V::Swing);
    member("groove_template", V::GrooveTemplate);
    member("groove_amount", V::GrooveAmount);
    member("song_chain", V::SongChain);
    member("pattern_chain", V::PatternChain);
    member("song", V::Song);
    patches("patches_a", V::PatchA, shape.patches_a);
    patches("patches_b", V::PatchB, shape.patches_b);
    member("sample_paths", V::SamplePaths);
    w.key("patterns");
    w.begin_array();
    for (std::size_t k = 0; k < shape.patterns; ++k) {
        w.begin_object();
        w.key("channels");
        w.begin_array();
        for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) write_value(w, V{V::ChannelPattern, k, c});
        w.end_array();
        w.end_object();
    }
    w.end_array();
    member("slice_markers", V::SliceMarkers);
    member("channel_names", V::ChannelNames);
    w.end_object();
}

// Any thread. Values of the text written from their own data, the way
// write_save_file writes them.
void write_save_file_tempo(JsonWriter& writer, float tempo);
void write_save_file_swing(JsonWriter& writer, float swing);
void write_save_file_groove_amount(JsonWriter& writer, float amount);
void write_save_file_slice_markers(JsonWriter& writer, std::span<const std::vector<float>> markers);
void write_save_file_channel_names(JsonWriter& writer, std::span<const std::string> names);

// Any thread. The "channel_names" value as read_save_file reads it: a list
// of texts of any length.
bool read_save_file_channel_names(JsonReader& reader, std::vector<std::string>& out);

// Any thread. The record at the writer's position. Numbers that a reader
// requires are always written as numbers (see storable_f32).
void write_save_file(JsonWriter& writer, const VarekSaveFile& file);

// Any thread. The record's text: pretty, no trailing newline.
std::string save_file_text(const VarekSaveFile& file);

// Any thread. One record, object or array form ("struct VarekSaveFile").
bool read_save_file(JsonReader& reader, VarekSaveFile& out);

// Any thread. A whole project text: one record, then only white space. The
// error is the reader's positioned text; nothing of a failed read is kept.
Result<VarekSaveFile> read_save_file(std::string_view text);

}  // namespace varek
