#pragma once
// The project text (project/save_file_json.h) cut into the values it is made
// of, one part each: the globals, the two chains, the song, the 16 layer
// patches, the sample paths, the 104 channel patterns of the 13 patterns,
// the slice markers and the channel names. Each part is the text its value
// has inside the whole text (JsonWriter's depth constructor), so a part that
// did not change is kept as it was written and the whole text is put back
// together from the parts, the same bytes as writing it at once.
//
// Threads: any.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "json/json_writer.h"
#include "models/pattern_set.h"
#include "project/save_file_json.h"

namespace varek {

inline constexpr std::size_t PART_SONG = 7;
inline constexpr std::size_t PART_PATCHES_A = 8;
inline constexpr std::size_t PART_PATCHES_B = PART_PATCHES_A + CHANNEL_COUNT;
inline constexpr std::size_t PART_SAMPLE_PATHS = PART_PATCHES_B + CHANNEL_COUNT;
inline constexpr std::size_t PART_CHANNEL_PATTERNS = PART_SAMPLE_PATHS + 1;
inline constexpr std::size_t PART_SLICE_MARKERS = PART_CHANNEL_PATTERNS + PATTERN_COUNT * CHANNEL_COUNT;
inline constexpr std::size_t PART_CHANNEL_NAMES = PART_SLICE_MARKERS + 1;
inline constexpr std::size_t PROJECT_PART_COUNT = PART_CHANNEL_NAMES + 1;

// The parts' list lengths: 8 patches per layer, 13 patterns.
inline constexpr SaveFileShape PROJECT_PARTS_SHAPE{CHANNEL_COUNT, CHANNEL_COUNT, PATTERN_COUNT};

// The part that holds `value` (a patch's channel below 8, a pattern's slot
// below 13).
std::size_t project_part(const SaveFileValue& value);

inline std::size_t channel_pattern_part(std::size_t pattern, std::size_t channel) {
    return PART_CHANNEL_PATTERNS + pattern * CHANNEL_COUNT + channel;
}

// The value of one part, written by `write_value(JsonWriter&)` into a text
// of its own in the pretty style.
template <class WriteValue>
std::string project_part_text(const SaveFileValue& value, WriteValue&& write_value) {
    std::string text;
    JsonWriter writer(text, JsonStyle::Pretty, save_file_value_depth(value.kind));
    write_value(writer);
    return text;
}

// The whole project text from its PROJECT_PART_COUNT parts, in part order.
std::string project_text_from_parts(std::span<const std::string_view> parts);

}  // namespace varek
