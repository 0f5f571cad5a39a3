#pragma once
// The audio formats the sound-generation service can be asked for. The
// settings file stores the variant name, the request carries the query value,
// the window shows the label and the saved sample gets the extension.

#include <cstdint>
#include <optional>
#include <string_view>

namespace varek {

enum class OutputFormat : std::uint8_t {
    Mp3_44100_128 = 0,
    Mp3_44100_192 = 1,
    Pcm44100 = 2,
};

constexpr unsigned OUTPUT_FORMAT_COUNT = 3;

// All functions: any thread.
std::string_view output_format_name(OutputFormat format);         // "Mp3_44100_128"
std::string_view output_format_query_value(OutputFormat format);  // "mp3_44100_128"
std::string_view output_format_label(OutputFormat format);        // "MP3 128k"
std::string_view output_format_extension(OutputFormat format);    // "mp3" or "wav"

// Exact, case-sensitive match of a stored variant name.
std::optional<OutputFormat> output_format_from_name(std::string_view name);

// The window keeps the format as a plain index; an index above 2 counts as
// Mp3_44100_128.
OutputFormat output_format_from_index(unsigned index);

}  // namespace varek
