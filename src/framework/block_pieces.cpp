#include "framework/block_pieces.h"

namespace varek {

bool BlockPieces::next(BlockPiece& piece) {
    if (done_) return false;
    // Every change up to this piece's start applies now (later ones split).
    const std::size_t first = next_change_;
    while (next_change_ < changes_.size() && effective_timing(changes_[next_change_]) <= start_)
        ++next_change_;
    const std::uint32_t end =
        next_change_ < changes_.size() ? effective_timing(changes_[next_change_]) : frames_;
    piece.start = start_;
    piece.length = end - start_;
    piece.changes = changes_.subspan(first, next_change_ - first);
    start_ = end;
    done_ = end >= frames_;
    return true;
}

}  // namespace varek
