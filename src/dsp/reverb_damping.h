#pragma once
// Damping mapping shared by both reverbs: damp 0..100 % moves the loop's
// low-pass from 20 kHz down to 500 Hz.

#include <cmath>
#include <numbers>

namespace varek {

// Any thread. The one-pole coefficient exp(-2 pi cutoff / rate).
inline float reverb_damping_coeff(float damp_percent, float sample_rate) {
    const float cutoff = 20000.f * std::pow(0.025f, damp_percent / 100.f);
    return std::exp(-2.f * std::numbers::pi_v<float> * cutoff / sample_rate);
}

}  // namespace varek
