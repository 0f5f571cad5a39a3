#include "dsp/wavefolder.h"

#include <array>

#include "dsp/float4.h"
#include "dsp/sin_block.h"

namespace varek {

void Wavefolder::process_block(float* samples, std::size_t count) {
    const float a = amount_;
    if (!(a > 0.001f) || count == 0) return;
    const float dry = 1.f - a;
    const float fold = 1.f + 4.f * a;
    // u * dry + a * sin(fold * u), four oversampled values at a time.
    const auto curve = [a, dry, fold](Float4 u) {
        std::array<float, 4> x;
        store4(x.data(), fold * u);
        sin_block(x.data(), x.data(), x.size());
        return u * dry + a * load4(x.data());
    };
    oversampler_.process_block(samples, count, curve, [](float o) { return o; });
}

}  // namespace varek
