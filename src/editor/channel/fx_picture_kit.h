#pragma once
// Small pieces every effect picture of the mix and effects page uses: text
// placed by an anchor, a point list drawn as separate segments, alphas
// worked out from parameters, and the pictures' repeatable random numbers.
//
// Threads: GUI thread (the maths: any thread).

#include <imgui.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "widgets/painter.h"
#include "widgets/rgba.h"

namespace varek {

// Which point of a text's box lies on the point it is painted at.
enum class TextAnchor : std::uint8_t {
    LeftTop,
    CentreTop,
    RightTop,
    LeftCentre,
    Centre,
    RightCentre,
    LeftBottom,
    CentreBottom,
    RightBottom
};

// GUI thread.
void anchored_text(Painter& painter, ImVec2 at, TextAnchor anchor, std::string_view text, Rgba colour,
                   float size);

// GUI thread. One line per pair of neighbouring points: a curve drawn this
// way keeps its sharp turns without the long mitres of a joined polyline.
void paint_segments(Painter& painter, std::span<const ImVec2> points, Rgba colour, float width);

// Any thread. An alpha worked out from parameters: clamped to 0..255, then
// truncated.
std::uint8_t alpha_of(float value);

// Any thread. `colour` with alpha `alpha`.
constexpr Rgba with_alpha(Rgba colour, std::uint8_t alpha) {
    return Rgba{colour.r, colour.g, colour.b, alpha};
}

// Any thread. Held to 0..1 (NaN reads as 0).
float clamp01(float value);

// Any thread. Halves away from zero.
float round_half_away(float value);

// The 32-bit linear congruential generator that scatters the reverb's tail
// and the crusher's dither; each picture starts it from its own seed every
// frame, so unchanged settings draw the same picture.
struct PictureRandom {
    std::uint32_t state;

    // The next number in 0..1 (24 bits).
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / 16777216.f;
    }
};

}  // namespace varek
