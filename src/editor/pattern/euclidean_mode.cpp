/*
 * Keeps the Euclidean mode's on flag, its channel and the last seen length, and decides when the
 * triggers need recomputing.
 */
#include "editor/pattern/euclidean_mode.h"

namespace varek {

void follow_channel(EuclideanMode& mode, std::size_t channel) {
    if (mode.active && mode.channel != channel) mode.active = false;
}

bool toggle_euclidean(EuclideanMode& mode, std::size_t channel, std::uint64_t length) {
    if (mode.active) {
        mode.active = false;
        return false;
    }
    mode.active = true;
    mode.channel = channel;
    mode.length = length;
    return true;
}

bool euclidean_needs_fill(EuclideanMode& mode, std::uint64_t length, bool hits_changed, bool rot_changed) {
    if (!mode.active) return false;
    bool moved = false;
    // An unset length never counts as moved; a moved one is stored, so the same new length asks
    // for a recompute only once.
    if (mode.length && *mode.length != length) {
        mode.length = length;
        moved = true;
    }
    return hits_changed || rot_changed || moved;
}

}  // namespace varek
