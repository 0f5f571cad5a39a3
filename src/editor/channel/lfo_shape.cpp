#include "editor/channel/lfo_shape.h"

#include <cmath>
#include <numbers>

namespace varek {

float lfo_shape_value(int wave, float phase) {
    const float p = phase;
    switch (LfoWave(wave)) {
        case LfoWave::Triangle:
            if (p < 0.25f) return 4.f * p;
            if (p < 0.75f) return 1.f - 4.f * (p - 0.25f);
            return 4.f * (p - 1.f);
        case LfoWave::Saw:
            return 2.f * p - 1.f;
        case LfoWave::Square:
            return p < 0.5f ? 1.f : -1.f;
        case LfoWave::Random:
            return std::floor(8.f * p) / 8.f * 2.f - 1.f;
        case LfoWave::Sine:
        default:
            return std::sin(2.f * std::numbers::pi_v<float> * p);
    }
}

}  // namespace varek
