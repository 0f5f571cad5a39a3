/*
 * Converts each table key present in the patch, so FilRes 40 becomes 0.4. Absent keys stay absent.
 */
#include "randomizer/draw_scales.h"

namespace varek {

void convert_to_parameter_scales(ParsedPatch& patch) {
    for (const auto& [key, scale] : KEYS_DRAWN_OFF_SCALE) {
        const auto it = patch.params.find(key);
        if (it != patch.params.end()) it->second = to_parameter_scale(scale, it->second);
    }
}

}  // namespace varek
