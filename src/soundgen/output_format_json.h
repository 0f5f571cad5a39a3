#pragma once
// The sound-generation settings' output format travels as one of three names.

#include <array>
#include <cstdint>
#include <string_view>

#include "json/json_reader.h"

namespace varek {

// Index 0, 1, 2 in this order.
inline constexpr std::array<std::string_view, 3> OUTPUT_FORMAT_NAMES = {"Mp3_44100_128", "Mp3_44100_192",
                                                                        "Pcm44100"};

// Any thread. The name as a string, or an object whose one member is the name
// with the value null; gives the index. Another name fails with the
// unknown-variant error listing the three.
bool read_output_format(JsonReader& reader, std::uint8_t& index);

}  // namespace varek
