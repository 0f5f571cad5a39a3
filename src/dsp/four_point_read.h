#pragma once
// Four-point Catmull-Rom read from a circular delay line, shared by the
// delay and the chorus.

#include <cstddef>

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

}  // namespace varek
