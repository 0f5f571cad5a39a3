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

#include <string>
#include <string_view>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "project/save_file.h"
#include "util/result.h"

namespace varek {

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
