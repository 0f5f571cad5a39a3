#pragma once
// The EQ page's row of six knobs (low, mid and high band, a frequency and a
// gain knob each) fitted to its column. The row is 28-point knobs with 2
// points between a band's two knobs and 6 between bands, on top of the
// usual item spacing; where the column is narrower than that (a small
// window, and the design size itself by a few points), the gaps give way
// first and then the knobs grow smaller, so no knob (nor the modulation
// ring around it, which reaches into the frame's margin) runs past the
// frame.
//
// Threads: any.

#include <array>

namespace varek {

inline constexpr float EQ_KNOB_DIAMETER = 28.f;
inline constexpr float EQ_PAIR_GAP = 2.f;
inline constexpr float EQ_BAND_GAP = 6.f;
// Smaller, a knob is hard to grab.
inline constexpr float EQ_KNOB_MIN_DIAMETER = 16.f;

struct EqRowFit {
    float diameter = EQ_KNOB_DIAMETER;
    float pair_gap = EQ_PAIR_GAP;  // between a band's two knobs
    float band_gap = EQ_BAND_GAP;  // between bands
};

// The row for `available` points of width, where each cell is at least as
// wide as its texts (`text_widths`: label or caption, whichever is wider)
// and `spacing` is the item spacing between cells.
EqRowFit fit_eq_row(float available, const std::array<float, 6>& text_widths, float spacing);

// The width of a row of that fit.
float eq_row_width(const EqRowFit& fit, const std::array<float, 6>& text_widths, float spacing);

}  // namespace varek
