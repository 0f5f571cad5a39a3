/*
 * Maps each value of the project text to its part index and puts the whole text back together from
 * the parts. project_part places the patches, the sample paths, the channel patterns, the slice
 * markers and the names after the first eight values. project_text_from_parts writes the file
 * frame and inserts each stored part verbatim where its value goes.
 */
#include "project/project_parts.h"

namespace varek {

// With 8 channels, channel 3's layer B patch is part 8 + 8 + 3 = 19. Pattern 2, channel 5 is part
// 25 + 2 × 8 + 5 = 46.
std::size_t project_part(const SaveFileValue& value) {
    switch (value.kind) {
        case SaveFileValue::PatchA:
            return PART_PATCHES_A + value.index;
        case SaveFileValue::PatchB:
            return PART_PATCHES_B + value.index;
        case SaveFileValue::SamplePaths:
            return PART_SAMPLE_PATHS;
        case SaveFileValue::ChannelPattern:
            return channel_pattern_part(value.index, value.channel);
        case SaveFileValue::SliceMarkers:
            return PART_SLICE_MARKERS;
        case SaveFileValue::ChannelNames:
            return PART_CHANNEL_NAMES;
        default:
            // The globals, the chains and the song come first, in their order.
            return std::size_t(value.kind);
    }
}

// This check makes sure the default branch's plain cast lands on the right part for the values
// before the patches.
static_assert(std::size_t(SaveFileValue::Song) == PART_SONG, "the first parts follow the text's order");

std::string project_text_from_parts(std::span<const std::string_view> parts) {
    // The 4096 bytes cover the frame, and each part gets 64 more for its key and indentation.
    std::size_t size = 4096;
    for (const std::string_view part : parts) size += part.size() + 64;
    std::string text;
    text.reserve(size);
    JsonWriter writer(text, JsonStyle::Pretty);
    // PROJECT_PARTS_SHAPE fixes the list lengths at 8, 8 and 13, so every index the frame passes
    // maps to a part. `parts` must hold PROJECT_PART_COUNT entries.
    write_save_file_frame(writer, PROJECT_PARTS_SHAPE, [&parts](JsonWriter& w, const SaveFileValue& value) {
        w.raw_value(parts[project_part(value)]);
    });
    return text;
}

}  // namespace varek
