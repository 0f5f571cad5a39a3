#pragma once
// The range of a float parameter and its mapping to the host's 0..1 form.
// A skew factor below 1 gives more of the normalised travel to the low end:
//   n = ((clamp(x) - min) / (max - min))^factor,  x = min + n^(1/factor) (max - min).
// A factor of 1 is the linear range.

#include <algorithm>
#include <cmath>

namespace varek {

struct FloatRange {
    float min = 0.f;
    float max = 1.f;
    float factor = 1.f;

    static constexpr FloatRange linear(float min, float max) { return {min, max, 1.f}; }
    static constexpr FloatRange skewed(float min, float max, float factor) { return {min, max, factor}; }

    // Any thread.
    float clamp(float plain) const { return std::clamp(plain, min, max); }

    // Any thread. Worked in double so that a value survives the round trip
    // through the host's form to float precision.
    float normalize(float plain) const {
        const double span = double(max) - double(min);
        if (span <= 0.0) return 0.f;
        const double unit = (double(clamp(plain)) - double(min)) / span;
        return float(factor == 1.f ? unit : std::pow(unit, double(factor)));
    }

    float unnormalize(float normalized) const {
        const double n = std::clamp(double(normalized), 0.0, 1.0);
        const double unit = factor == 1.f ? n : std::pow(n, 1.0 / double(factor));
        return clamp(float(double(min) + unit * (double(max) - double(min))));
    }
};

}  // namespace varek
