#pragma once
// Four-point Catmull-Rom read from a circular delay line, shared by the
// delay and the chorus.

#include <cstddef>
#include <cstdint>

#include "dsp/float4.h"

namespace varek {

// Any thread. The four cells a read between line[whole] and the next cell
// takes: the one before, whole itself and the two after, wrapped around a
// line of `size` cells. `whole` must lie in [0, size). One place
// (std::size_t) or four side by side (Int4).
template <class Index>
struct FourPointCells {
    Index before, at, next, after_next;
};

template <class Index>
inline FourPointCells<Index> four_point_cells(Index whole, Index size) {
    const Index before = whole == 0 ? size - 1 : whole - 1;
    Index next = whole + 1;
    next = next >= size ? next - size : next;
    Index after_next = next + 1;
    after_next = after_next >= size ? after_next - size : after_next;
    return {before, whole, next, after_next};
}

// Any thread. The Catmull-Rom curve through p, q, r, t between q and r at
// `frac`: one value (float) or four side by side (Float4).
template <class Value>
inline Value catmull_rom(Value p, Value q, Value r, Value t, Value frac) {
    return q + frac * (0.5f * (r - p) + frac * ((p - 2.5f * q + 2.f * r - 0.5f * t) +
                                                frac * (1.5f * (q - r) + 0.5f * (t - p))));
}

// Audio thread. Reads between line[index] and line[index + 1] at `frac`
// (0..1); the neighbours wrap around the line. `index` must lie in
// [0, size) and `size` be at least 2.
inline float four_point_read(const float* line, std::size_t size, std::size_t index, float frac) {
    const FourPointCells<std::size_t> c = four_point_cells(index, size);
    return catmull_rom(line[c.before], line[c.at], line[c.next], line[c.after_next], frac);
}

// Audio thread. four_point_read at four places: between line[whole[k]] and
// the next cell at frac[k], each whole[k] in [0, size), size at least 2 and
// below 2^31. Four neighbouring places (the usual case) take four loads.
inline Float4 four_point_read4(const float* line, std::size_t size, Int4 whole, Float4 frac) {
    Float4 p, q, r, t;
    const std::int32_t first = whole[0];
    if (all4(whole == Int4{0, 1, 2, 3} + first) && first >= 1 && std::size_t(first) + 5 < size) {
        p = load4(line + first - 1);
        q = load4(line + first);
        r = load4(line + first + 1);
        t = load4(line + first + 2);
    } else {
        const FourPointCells<Int4> c = four_point_cells(whole, splat4i(std::int32_t(size)));
        p = Float4{line[c.before[0]], line[c.before[1]], line[c.before[2]], line[c.before[3]]};
        q = Float4{line[whole[0]], line[whole[1]], line[whole[2]], line[whole[3]]};
        r = Float4{line[c.next[0]], line[c.next[1]], line[c.next[2]], line[c.next[3]]};
        t = Float4{line[c.after_next[0]], line[c.after_next[1]], line[c.after_next[2]],
                   line[c.after_next[3]]};
    }
    return catmull_rom(p, q, r, t, frac);
}

}  // namespace varek
