#pragma once
// The live pictures of the shaping effects: the EQ's summed response with
// its band markers, the distortion's transfer curve, the compressor's
// static curve and the bit crusher's stepped wave with its dither. Each is
// recomputed from the settings every frame and paints into the box it is
// given.
//
// Threads: GUI thread (the maths: any thread).

#include <imgui.h>

#include <array>

#include "params/channel_params.h"
#include "params/fx_params.h"
#include "widgets/painter.h"
#include "widgets/rgba.h"

namespace varek {

inline const ImVec2 EQ_PICTURE_SIZE{224.f, 80.f};
inline const ImVec2 DISTORTION_PICTURE_SIZE{180.f, 60.f};
inline const ImVec2 DYNAMICS_PICTURE_SIZE{180.f, 44.f};
inline const ImVec2 BITCRUSH_PICTURE_SIZE{200.f, 70.f};

// Any thread. The level of the EQ's three bands together at `hz`, dB: the
// voice's own shelf, peak and shelf coefficients at 44.1 kHz, with the
// band frequencies held to their ranges.
float eq_picture_level_db(const FxParams& fx, float hz);

void paint_eq_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx);

// The distortion curves' label and colours; an index past the last reads
// as the first (ArcTan).
struct DistortionLook {
    const char* label;
    Rgba glow;
    Rgba curve;
};
const DistortionLook& distortion_look(int algo);
// Any thread. The transfer curve the picture draws for `algo` at `distort`
// (0..100) at input x in -1..1: the engine's own curve.
float distortion_picture_curve(int algo, float distort, float x);

void paint_distortion_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx);

void paint_dynamics_picture(Painter& painter, ImVec2 min, ImVec2 max, const ChannelParams& channel);

// The crusher's numbers from its amount (0..100).
struct CrusherShape {
    float c;       // 0..1
    float bits;    // 16 down to 2
    float levels;  // 2^bits, not rounded
    int shown_bits;
    float hold;  // samples held, 1..50
    int shown_hold;
};
// Any thread.
CrusherShape crusher_shape(float bit_crush);

void paint_bitcrush_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx);

}  // namespace varek
