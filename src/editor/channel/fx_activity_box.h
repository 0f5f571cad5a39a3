#pragma once
// The ring modulator's and frequency shifter's animated picture: an input
// wave scrolling by, the carrier that modulates it, the result, and below
// them a small spectrum with the input line and the two sidebands the
// carrier makes, captioned with the carrier's shape, frequency and stereo
// phase. With the mix near zero it says "BYPASS" and stands still.
//
// Threads: GUI thread (the maths: any thread).

#include <imgui.h>

#include "widgets/painter.h"

namespace varek {

inline const ImVec2 ACTIVITY_BOX_SIZE{200.f, 92.f};

struct ActivityInputs {
    float frequency = 0.f;  // Hz, the carrier (0 or more)
    float mix = 0.f;
    int wave = 0;  // 0 sine, 1 triangle, 2 square, 3 saw, 4 pulse
    float stereo = 0.f;
};

// Any thread. Carrier cycles across the box: more for faster carriers.
float activity_carrier_cycles(float frequency);
// Any thread. The carrier wave's value at phase `f` in 0..1.
float activity_carrier(int wave, float f);
// Any thread. The lower and upper sideband around the 800 Hz input line.
struct Sidebands {
    float lower;
    float upper;
};
Sidebands activity_sidebands(float frequency);

// Any thread. The centres of the two sideband captions, `lower_width` and
// `upper_width` wide: on their bands' x when the two keep a gap of `gap`
// there, else side by side around the middle between the bands (a slow
// carrier puts the bands close together); held inside `left`..`right`.
struct CaptionCentres {
    float lower;
    float upper;
};
CaptionCentres sideband_caption_centres(float lower_x, float upper_x, float lower_width, float upper_width,
                                        float gap, float left, float right);

// `seconds`: the GUI clock. True when the picture moves and wants another
// frame (not bypassed).
bool paint_activity_box(Painter& painter, ImVec2 min, ImVec2 max, const ActivityInputs& in, float seconds);

}  // namespace varek
