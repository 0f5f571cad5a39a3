#pragma once
// Per-sample filter modulation that recomputes coefficients only when the
// cutoff moved by half a hertz or the resonance by a thousandth.

#include <algorithm>
#include <cmath>

#include "dsp/advanced_filter.h"

namespace varek {

// Any thread. A noise layer's filter Q (0.5..30) as the filter's resonance 0..1.
inline float noise_filter_resonance(float q) {
    return std::clamp((std::clamp(q, 0.5f, 30.f) - 0.5f) / 29.5f, 0.f, 1.f);
}

// Audio thread. `cutoff` and `resonance` already within the filter's limits.
inline void follow_cutoff_resonance(AdvancedFilter& f, float cutoff, float resonance) {
    const bool cutoff_moved = std::fabs(cutoff - f.cutoff()) >= 0.5f;
    const bool resonance_moved = std::fabs(resonance - f.resonance()) >= 0.001f;
    if (cutoff_moved || resonance_moved)
        f.set_cutoff_resonance(cutoff_moved ? cutoff : f.cutoff(),
                               resonance_moved ? resonance : f.resonance());
}

}  // namespace varek
