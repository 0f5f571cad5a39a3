/*
 * Maps a target to and from its variant name; a read name's position in the list is cast back to
 * LaneParam, because list positions equal identifiers.
 */
#include "models/json/lane_param_json.h"

namespace varek {

bool read_lane_param(JsonReader& reader, LaneParam& out) {
    std::size_t index = 0;
    if (!reader.read_variant_name(lane_param_name_list(), index)) return false;
    out = static_cast<LaneParam>(index);
    return true;
}

void write_lane_param_key(JsonWriter& writer, LaneParam param) {
    writer.key(lane_param_name(param));
}

}  // namespace varek
