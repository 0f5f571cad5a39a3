#include <algorithm>

#include "dsp/braids_osc/braids_shapes.h"
#include "dsp/braids_osc/braids_tables.h"

namespace varek::braids {

namespace {

float fm_ratio(float color) {
    const int index = std::min(int(std::round(15.f * color)), 15);
    return FM_RATIOS[std::size_t(index)];
}

}  // namespace

// Sine carrier phase-modulated by a sine at a ratio picked by colour; timbre is the index.
float fm(BraidsState& s, const ShapeInput& in) {
    const float ratio = fm_ratio(in.color);
    advance(s.phase, in.inc);
    advance(s.phase2, std::min(in.inc * ratio, 0.49f));
    return std::sin(TWO_PI * s.phase + 8.f * in.timbre * std::sin(TWO_PI * s.phase2));
}

// As fm, with the modulator fed back into its own phase.
float feed_fm(BraidsState& s, const ShapeInput& in) {
    const float ratio = fm_ratio(in.color);
    advance(s.phase, in.inc);
    advance(s.phase2, std::min(in.inc * ratio, 0.49f));
    const float m = std::sin(TWO_PI * (s.phase2 + 0.5f * s.feedback));
    s.feedback = flush(m);
    return std::sin(TWO_PI * s.phase + 8.f * in.timbre * m);
}

// The modulator's own last output bends its ratio, so the pair wanders.
float chaos_fm(BraidsState& s, const ShapeInput& in) {
    const float ratio = clampf(1.f + 2.f * in.color * s.feedback, 0.25f, 6.f);
    advance(s.phase, in.inc);
    advance(s.phase2, std::min(in.inc * ratio, 0.49f));
    const float m = std::sin(TWO_PI * s.phase2);
    s.feedback = flush(m);
    return std::sin(TWO_PI * s.phase + 6.f * in.timbre * m);
}

}  // namespace varek::braids
