#pragma once
// Write positions of ring buffers moved on by a block at a time.

#include <cstddef>

namespace varek {

// Any thread. (index + count) % size for an index below size, without a
// division while the block is shorter than the ring (the usual case).
inline std::size_t ring_advance(std::size_t index, std::size_t count, std::size_t size) {
    const std::size_t moved = index + count;
    if (moved < size) return moved;
    return moved - size < size ? moved - size : moved % size;
}

}  // namespace varek
