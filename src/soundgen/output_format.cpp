/*
 * Maps each OutputFormat to its four spellings through one table indexed by the enum value, and
 * finds a format by its stored name. Every lookup goes through output_format_from_index, so a
 * value outside the enum reads as the first row instead of past the table.
 */
#include "soundgen/output_format.h"

#include <array>

namespace varek {

namespace {

struct FormatNames {
    std::string_view name;
    std::string_view query_value;
    std::string_view label;
    std::string_view extension;
};

// Rows must follow the enum's numbering, because output_format_from_name returns the row index
// cast to the enum.
constexpr std::array<FormatNames, OUTPUT_FORMAT_COUNT> FORMATS{{
    {"Mp3_44100_128", "mp3_44100_128", "MP3 128k", "mp3"},
    {"Mp3_44100_192", "mp3_44100_192", "MP3 192k", "mp3"},
    {"Pcm44100", "pcm_44100", "PCM 44100", "wav"},
}};

const FormatNames& names_of(OutputFormat format) {
    return FORMATS[static_cast<std::size_t>(output_format_from_index(static_cast<unsigned>(format)))];
}

}  // namespace

std::string_view output_format_name(OutputFormat format) {
    return names_of(format).name;
}
std::string_view output_format_query_value(OutputFormat format) {
    return names_of(format).query_value;
}
std::string_view output_format_label(OutputFormat format) {
    return names_of(format).label;
}
std::string_view output_format_extension(OutputFormat format) {
    return names_of(format).extension;
}

// Matches the variant name only: the query value "mp3_44100_128" or a label gives none.
std::optional<OutputFormat> output_format_from_name(std::string_view name) {
    for (unsigned i = 0; i < OUTPUT_FORMAT_COUNT; ++i) {
        if (FORMATS[i].name == name) {
            return static_cast<OutputFormat>(i);
        }
    }
    return std::nullopt;
}

// Example: index 2 gives Pcm44100; index 3 or above gives Mp3_44100_128.
OutputFormat output_format_from_index(unsigned index) {
    return index < OUTPUT_FORMAT_COUNT ? static_cast<OutputFormat>(index) : OutputFormat::Mp3_44100_128;
}

}  // namespace varek
