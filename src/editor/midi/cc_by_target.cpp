/*
 * Inverts the controller map per target; controllers are scanned upward, so a higher controller
 * overwrites a lower one on the same target.
 */
#include "editor/midi/cc_by_target.h"

namespace varek {

CcByTarget cc_by_target(const CcMap& cc_map) {
    CcByTarget table;
    table.fill(NO_CONTROLLER);
    for (std::size_t cc = 0; cc < cc_map.size(); ++cc) {
        const std::uint8_t target = cc_map[cc];
        if (target >= 1 && target <= CC_TARGET_COUNT) table[target] = std::uint8_t(cc);
    }
    return table;
}

}  // namespace varek
