#include "dsp/biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/biquad_carry.h"

namespace varek {

void Biquad::update_coefficients() {
    // A NaN last gain (the construction value) never compares as unchanged.
    if (kind_ == last_kind_ && std::fabs(frequency_ - last_frequency_) < 0.5f &&
        std::fabs(q_ - last_q_) < 0.001f && std::fabs(gain_db_ - last_gain_db_) < 0.01f &&
        sample_rate_ == last_sample_rate_) {
        return;
    }
    last_kind_ = kind_;
    last_frequency_ = frequency_;
    last_q_ = q_;
    last_gain_db_ = gain_db_;
    last_sample_rate_ = sample_rate_;

    if (!holding_from_) {
        from_b0_ = b0_, from_b1_ = b1_, from_b2_ = b2_, from_a1_ = a1_, from_a2_ = a2_;
        from_x1_ = x1_, from_x2_ = x2_, from_y1_ = y1_, from_y2_ = y2_;
        holding_from_ = true;
    }
    const BiquadCoefficients c = biquad_coefficients(kind_, frequency_, q_, gain_db_, sample_rate_);
    b0_ = static_cast<float>(c.b0);
    b1_ = static_cast<float>(c.b1);
    b2_ = static_cast<float>(c.b2);
    a1_ = static_cast<float>(c.a1);
    a2_ = static_cast<float>(c.a2);

    const BiquadMemory from_memory{from_x1_, from_x2_, from_y1_, from_y2_};
    BiquadMemory memory = from_memory;
    const bool silent = from_x1_ == 0.f && from_x2_ == 0.f && from_y1_ == 0.f && from_y2_ == 0.f;
    const bool same =
        b0_ == from_b0_ && b1_ == from_b1_ && b2_ == from_b2_ && a1_ == from_a1_ && a2_ == from_a2_;
    if (!silent && !same) {
        const BiquadCoefficients from{from_b0_, from_b1_, from_b2_, from_a1_, from_a2_};
        const BiquadCoefficients to{b0_, b1_, b2_, a1_, a2_};
        memory = carry_biquad_memory(from, to, from_memory);
    }
    x1_ = memory.x1, x2_ = memory.x2, y1_ = memory.y1, y2_ = memory.y2;
}

void Biquad::let_go_of_origin() {
    from_b0_ = from_b1_ = from_b2_ = from_a1_ = from_a2_ = 0.f;
    from_x1_ = from_x2_ = from_y1_ = from_y2_ = 0.f;
    holding_from_ = false;
}

BiquadCoefficients biquad_coefficients(FilterMode kind, double frequency, double q, double gain_db,
                                       double rate) {
    const double f = std::min(0.499 * rate, std::max(frequency, 10.0));
    const double w0 = 2.0 * std::numbers::pi * f / rate;
    const double cos_w0 = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.01));
    const double a = std::pow(10.0, gain_db / 40.0);

    double b0, b1, b2, a0, a1, a2;
    switch (kind) {
        case FilterMode::LowPass:
            b0 = (1.0 - cos_w0) / 2.0;
            b1 = 1.0 - cos_w0;
            b2 = b0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
        case FilterMode::HighPass:
            b0 = (1.0 + cos_w0) / 2.0;
            b1 = -(1.0 + cos_w0);
            b2 = b0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
        case FilterMode::Peaking:
            b0 = 1.0 + alpha * a;
            b1 = -2.0 * cos_w0;
            b2 = 1.0 - alpha * a;
            a0 = 1.0 + alpha / a;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha / a;
            break;
        case FilterMode::LowShelf: {
            const double s = 2.0 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1.0) - (a - 1.0) * cos_w0 + s);
            b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cos_w0);
            b2 = a * ((a + 1.0) - (a - 1.0) * cos_w0 - s);
            a0 = (a + 1.0) + (a - 1.0) * cos_w0 + s;
            a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cos_w0);
            a2 = (a + 1.0) + (a - 1.0) * cos_w0 - s;
            break;
        }
        case FilterMode::HighShelf: {
            const double s = 2.0 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1.0) + (a - 1.0) * cos_w0 + s);
            b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cos_w0);
            b2 = a * ((a + 1.0) + (a - 1.0) * cos_w0 - s);
            a0 = (a + 1.0) - (a - 1.0) * cos_w0 + s;
            a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cos_w0);
            a2 = (a + 1.0) - (a - 1.0) * cos_w0 - s;
            break;
        }
        case FilterMode::Notch:
            b0 = 1.0;
            b1 = -2.0 * cos_w0;
            b2 = 1.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
        case FilterMode::AllPass:
            b0 = 1.0 - alpha;
            b1 = -2.0 * cos_w0;
            b2 = 1.0 + alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
        default:  // BandPass, Peak and anything else: 0 dB at the centre
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
    }
    return BiquadCoefficients{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace varek
