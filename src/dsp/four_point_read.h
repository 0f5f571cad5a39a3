#pragma once
// Four-point Catmull-Rom read from a circular delay line, shared by the
// delay and the chorus.

#include <cstddef>
#include <cstdint>

#include "dsp/float4.h"

namespace varek {

// Audio thread. Reads between line[index] and line[index + 1] at `frac`
// (0..1); the neighbours wrap around the line. `index` must lie in
// [0, size) and `size` be at least 2.
inline float four_point_read(const float* line, std::size_t size, std::size_t index, float frac) {
    const std::size_t i = index;
    const std::size_t im1 = i == 0 ? size - 1 : i - 1;
    std::size_t ip1 = i + 1;
    if (ip1 >= size) ip1 -= size;
    std::size_t ip2 = ip1 + 1;
    if (ip2 >= size) ip2 -= size;
    const float p = line[im1];
    const float q = line[i];
    const float r = line[ip1];
    const float t = line[ip2];
    return q + frac * (0.5f * (r - p) +
                       frac * ((p - 2.5f * q + 2.f * r - 0.5f * t) + frac * (1.5f * (q - r) + 0.5f * (t - p))));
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
        const Int4 size4 = splat4i(std::int32_t(size));
        const Int4 im1 = whole == 0 ? size4 - 1 : whole - 1;
        Int4 ip1 = whole + 1;
        ip1 = ip1 >= size4 ? ip1 - size4 : ip1;
        Int4 ip2 = ip1 + 1;
        ip2 = ip2 >= size4 ? ip2 - size4 : ip2;
        p = Float4{line[im1[0]], line[im1[1]], line[im1[2]], line[im1[3]]};
        q = Float4{line[whole[0]], line[whole[1]], line[whole[2]], line[whole[3]]};
        r = Float4{line[ip1[0]], line[ip1[1]], line[ip1[2]], line[ip1[3]]};
        t = Float4{line[ip2[0]], line[ip2[1]], line[ip2[2]], line[ip2[3]]};
    }
    return q + frac * (0.5f * (r - p) +
                       frac * ((p - 2.5f * q + 2.f * r - 0.5f * t) + frac * (1.5f * (q - r) + 0.5f * (t - p))));
}

}  // namespace varek
