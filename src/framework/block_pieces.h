#pragma once
// Sample-accurate automation: a host block is divided at every sample where
// a parameter change falls, so each piece runs with the values that hold
// from its first sample on. The changes at a piece's first sample are applied
// before the piece runs; a change at sample 0 (or a block without changes)
// leaves the block whole. Changes at or beyond the block's end count as on
// its last sample, so they still apply within the block.
//
// Audio thread: walks the caller's sorted list, never allocates.

#include <cstdint>
#include <span>

#include "framework/param_change.h"

namespace varek {

struct BlockPiece {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    // The changes that take effect at `start`, in list order.
    std::span<const HostParamChange> changes;
};

class BlockPieces {
public:
    // `changes` must be in time order and outlive the walk.
    BlockPieces(std::uint32_t frames, std::span<const HostParamChange> changes)
        : frames_(frames), changes_(changes) {}

    // The next piece, or false after the last one. A block of 0 samples has
    // one piece of length 0 that carries every change.
    bool next(BlockPiece& piece);

private:
    std::uint32_t effective_timing(const HostParamChange& change) const {
        return change.timing < frames_ ? change.timing : (frames_ > 0 ? frames_ - 1 : 0);
    }

    std::uint32_t frames_;
    std::span<const HostParamChange> changes_;
    std::uint32_t start_ = 0;
    std::size_t next_change_ = 0;
    bool done_ = false;
};

}  // namespace varek
