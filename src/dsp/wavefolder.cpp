#include "dsp/wavefolder.h"

#include <cmath>

#include "dsp/float4.h"

namespace varek {

void Wavefolder::process_block(float* samples, std::size_t count) {
    const float a = amount_;
    if (!(a > 0.001f) || count == 0) return;
    const float dry = 1.f - a;
    const float fold = 1.f + 4.f * a;
    // u * dry + a * sin(fold * u), four oversampled values at a time.
    const auto curve = [a, dry, fold](Float4 u) {
        const Float4 x = fold * u;
        const Float4 sine = {std::sin(x[0]), std::sin(x[1]), std::sin(x[2]), std::sin(x[3])};
        return u * dry + a * sine;
    };
    oversampler_.process_block(samples, count, curve, [](float o) { return o; });
}

}  // namespace varek
