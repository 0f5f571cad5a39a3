#pragma once
// JSON form of a pattern: {"channels": [8 channel patterns]}, channel 1
// first; readers also take [[8 channel patterns]]. The project file writes a
// list of patterns in the pretty style, the host state in the compact one.

#include <span>
#include <vector>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/pattern.h"

namespace varek {

// Any thread. One pattern object in the writer's style.
void write_pattern(JsonWriter& writer, const Pattern& pattern);

// Any thread. The "channels" array of a pattern.
void write_channel_patterns(JsonWriter& writer, const Pattern& pattern);

// Any thread. One pattern, object or array form ("struct Pattern").
bool read_pattern(JsonReader& reader, Pattern& out);

// Any thread. Exactly 8 channel patterns ("an array of length 8").
bool read_channel_patterns(JsonReader& reader, std::array<ChannelPattern, CHANNEL_COUNT>& out);

// Any thread. An array of patterns in the writer's style (the project
// file's "patterns", the host state's "patterns").
void write_pattern_list(JsonWriter& writer, std::span<const Pattern> patterns);

// Any thread. A list of patterns of any length ("a sequence"); how many are
// used is the caller's rule.
bool read_pattern_list(JsonReader& reader, std::vector<Pattern>& out);

}  // namespace varek
