#include <algorithm>

#include "dsp/braids_osc/braids_shapes.h"

namespace varek::braids {

namespace {

// Cents spread of up to +-25 cents around the centre of the control.
float detune_ratio(float control) {
    return std::exp2(50.f * (control - 0.5f) / 1200.f);
}

}  // namespace

// Three sawtooths, two of them detuned by timbre and colour.
float triple_saw(BraidsState& s, const ShapeInput& in) {
    advance(s.aux_phases[0], in.inc);
    advance(s.aux_phases[1], in.inc * detune_ratio(in.timbre));
    advance(s.aux_phases[2], in.inc * detune_ratio(in.color));
    float sum = 0.f;
    for (float phase : s.aux_phases) sum += 2.f * phase - 1.f;
    return sum * 0.33333334f;
}

// Seven sawtooths spread by timbre, through a one-pole high-pass whose corner
// follows the pitch by colour.
float swarm(BraidsState& s, const ShapeInput& in) {
    const float spread = 50.f * in.timbre / 1200.f;
    float sum = 0.f;
    for (int j = -3; j <= 3; ++j) {
        float& phase = s.swarm_phases[std::size_t(j + 3)];
        advance(phase, std::min(in.inc * std::exp2(float(j) * spread / 3.f), 0.49f));
        sum += 2.f * phase - 1.f;
    }
    const float x = sum * 0.14285715f;
    const float g = clampf(TWO_PI * (20.f + 4.f * in.color * in.f) / in.rate, 1e-4f, 0.95f);
    const float y = (x + s.swarm_hp - s.feedback) / (1.f + g);
    s.feedback = flush(x);
    s.swarm_hp = flush(y);
    return y;
}

// Product of three sines, two of them up to four octaves above the first.
float triple_ring(BraidsState& s, const ShapeInput& in) {
    advance(s.aux_phases[0], in.inc);
    advance(s.aux_phases[1], std::min(in.inc * std::exp2(4.f * in.timbre), 0.49f));
    advance(s.aux_phases[2], std::min(in.inc * std::exp2(4.f * in.color), 0.49f));
    float y = 1.f;
    for (float phase : s.aux_phases) y *= std::sin(TWO_PI * phase);
    return y;
}

}  // namespace varek::braids
