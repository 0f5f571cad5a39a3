/*
 * Reads the output format from JSON by name and keeps its position in OUTPUT_FORMAT_NAMES as one
 * byte.
 */
#include "soundgen/output_format_json.h"

namespace varek {

bool read_output_format(JsonReader& reader, std::uint8_t& index) {
    std::size_t i = 0;
    if (!reader.read_unit_variant(OUTPUT_FORMAT_NAMES, i)) return false;
    index = std::uint8_t(i);
    return true;
}

}  // namespace varek
