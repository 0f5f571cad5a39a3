#pragma once
// A unit's memory handed over from a spare unit of the same kind and rate
// that was allocated where allocating is allowed: the owner of a running
// unit takes it with swaps only, so that it neither allocates nor releases
// anything, and the spare carries away what the unit had (nothing).

#include <cstddef>
#include <vector>

namespace varek {

// The unit's thread. Moves `spare` into `line` when `line` is empty and
// `spare` holds exactly `length` cells; `spare` then holds the empty line.
// False, with nothing changed, otherwise.
inline bool take_line(std::vector<float>& line, std::vector<float>& spare, std::size_t length) {
    if (!line.empty() || spare.size() != length) return false;
    line.swap(spare);
    return true;
}

}  // namespace varek
