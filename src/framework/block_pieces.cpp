#include "framework/block_pieces.h"

#include <algorithm>

namespace varek {

bool BlockPieces::next(BlockPiece& piece) {
    if (done_) return false;
    // Every change up to this piece's start applies now (later ones split).
    const std::size_t first = next_change_;
    while (next_change_ < changes_.size() &&
           effective_timing(changes_[next_change_].timing, frames_) <= start_)
        ++next_change_;
    std::uint32_t end =
        next_change_ < changes_.size() ? effective_timing(changes_[next_change_].timing, frames_) : frames_;
    // The next note after this piece's start ends it too.
    while (
        next_event_ < events_.size() &&
        (effective_timing(events_[next_event_].timing, frames_) <= start_ || !divides(events_[next_event_])))
        ++next_event_;
    if (next_event_ < events_.size())
        end = std::min(end, effective_timing(events_[next_event_].timing, frames_));
    piece.start = start_;
    piece.length = end - start_;
    piece.changes = changes_.subspan(first, next_change_ - first);
    start_ = end;
    done_ = end >= frames_;
    return true;
}

}  // namespace varek
