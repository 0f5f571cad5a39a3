#include <algorithm>

#include "dsp/braids_osc/braids_shapes.h"

namespace varek::braids {

// Sweeps all 32 tables by timbre; colour blends in a plain sine.
float wtable(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float e = clampf(31.f * in.timbre, 0.f, 31.f);
    const float g = std::floor(e);
    const int lo = int(g);
    const int hi = std::min(lo + 1, WAVETABLE_COUNT - 1);
    const float r = e - g;
    const float v = (1.f - r) * in.bank->read(lo, p) + r * in.bank->read(hi, p);
    if (in.color > 0.001f) return 0.5f * in.color * std::sin(TWO_PI * p) + (1.f - 0.5f * in.color) * v;
    return v;
}

// Walks the even tables by timbre; colour quantises the amplitude ever coarser.
float wline(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float pos = 15.f * in.timbre;
    const float step = std::floor(pos);
    const int a = 2 * int(step);
    const int b = 2 * (std::min(int(step), 14) + 1);
    const float r = pos - step;
    const float v = (1.f - r) * in.bank->read(a, p) + r * in.bank->read(b, p);
    if (in.color > 0.001f) {
        const float levels = std::exp2(std::trunc(std::max(8.f - 6.f * in.color, 2.f)));
        return std::round(v * levels) / levels;
    }
    return v;
}

// The tables as a 4 x 8 map: timbre picks the column, colour the row,
// bilinear between the four neighbours.
float wmap(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float cs = 7.f * in.timbre;
    const float rs = 3.f * in.color;
    const int k = std::min(int(std::floor(cs)), 7);
    const int k1 = std::min(int(std::floor(cs)) + 1, 7);
    const float kf = cs - std::floor(cs);
    const int r = std::min(int(std::floor(rs)), 3);
    const int r1 = std::min(int(std::floor(rs)) + 1, 3);
    const float rf = rs - std::floor(rs);
    const auto& bank = *in.bank;
    const float row0 = (1.f - kf) * bank.read(8 * r + k, p) + kf * bank.read(8 * r + k1, p);
    const float row1 = (1.f - kf) * bank.read(8 * r1 + k, p) + kf * bank.read(8 * r1 + k1, p);
    return (1.f - rf) * row0 + rf * row1;
}

}  // namespace varek::braids
