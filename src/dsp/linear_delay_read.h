#pragma once
// Linear-interpolated read from a circular line, `delay` samples behind the
// write position; shared by the metallic comb and the snare wire.

#include <cstddef>

namespace varek {

// Audio thread. `delay` must lie in [0, size]; the read stays inside the
// line even where rounding lands it exactly on `size`.
inline float linear_delay_read(const float* line, std::size_t size, std::size_t write, float delay) {
    float t = float(write) - delay;
    if (t < 0.f) t += float(size);
    if (t >= float(size)) t -= float(size);  // a read just before the write position can round up to size
    const auto i = std::size_t(t);
    const float frac = t - float(i);
    const std::size_t next = i + 1 == size ? 0 : i + 1;
    return (1.f - frac) * line[i] + frac * line[next];
}

}  // namespace varek
