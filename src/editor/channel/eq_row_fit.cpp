#include "editor/channel/eq_row_fit.h"

#include <algorithm>
#include <cmath>

namespace varek {

float eq_row_width(const EqRowFit& fit, const std::array<float, 6>& text_widths, float spacing) {
    float width = 5.f * spacing + 3.f * fit.pair_gap + 2.f * fit.band_gap;
    for (const float text : text_widths) width += std::max(text, fit.diameter);
    return width;
}

EqRowFit fit_eq_row(float available, const std::array<float, 6>& text_widths, float spacing) {
    EqRowFit fit;
    if (!(eq_row_width(fit, text_widths, spacing) > available)) return fit;
    // The gaps first, in proportion.
    fit.pair_gap = fit.band_gap = 0.f;
    const float room_for_gaps = available - eq_row_width(fit, text_widths, spacing);
    if (room_for_gaps >= 0.f) {
        const float kept = room_for_gaps / (3.f * EQ_PAIR_GAP + 2.f * EQ_BAND_GAP);
        fit.pair_gap = EQ_PAIR_GAP * kept;
        fit.band_gap = EQ_BAND_GAP * kept;
        return fit;
    }
    // Then the knobs: the largest diameter whose row fits (a cell wider
    // for its text does not shrink with it), no smaller than the least.
    float low = EQ_KNOB_MIN_DIAMETER;
    float high = EQ_KNOB_DIAMETER;
    for (int step = 0; step < 24; ++step) {
        const float middle = 0.5f * (low + high);
        fit.diameter = middle;
        (eq_row_width(fit, text_widths, spacing) > available ? high : low) = middle;
    }
    // Whole points: ImGui places items on whole points, so a fraction would
    // pull each next knob towards the last.
    fit.diameter = std::max(std::floor(low), EQ_KNOB_MIN_DIAMETER);
    return fit;
}

}  // namespace varek
