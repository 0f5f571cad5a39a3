#include "dsp/wavefolder.h"

#include <cmath>

namespace varek {

void Wavefolder::process_block(float* samples, std::size_t count) {
    const float a = amount_;
    if (!(a > 0.001f) || count == 0) return;
    const float dry = 1.f - a;
    const float fold = 1.f + 4.f * a;
    auto curve = [a, dry, fold](float u) { return u * dry + a * std::sin(fold * u); };
    for (std::size_t i = 0; i < count; ++i) samples[i] = oversampler_.process(samples[i], curve);
}

}  // namespace varek
