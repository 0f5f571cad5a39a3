#pragma once
// The modulation ring around a knob, and the angle arithmetic every knob
// picture shares. The ring's numbers come from the caller (for channel
// parameters, the modulation page's compute_mod_ring); the knob only draws
// them.
//
// Angles are in screen coordinates (x right, y down), so the sweep runs
// clockwise on screen: value 0 at the lower left, 0.5 at the top, 1 at the
// lower right.
//
// Threads: GUI thread (the maths: any thread). Nothing here allocates.

#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "widgets/painter.h"
#include "widgets/rgba.h"

namespace varek {

inline constexpr float KNOB_START_ANGLE = 2.3561945f;  // 3π/4
inline constexpr float KNOB_SWEEP = 4.712389f;         // 3π/2
// Segments of an arc over the whole sweep.
inline constexpr int KNOB_RING_SEGMENTS = 48;
// The ring lies this far outside the knob's edge.
inline constexpr float KNOB_RING_GAP = 3.f;

enum class ModRingKind : std::uint8_t {
    // `current` and the range are offsets added to the knob's value
    // (envelope and LFO modulation).
    Offset = 0,
    // `current` and the range are positions 0..1 of their own (a pattern's
    // parameter lane).
    Absolute = 1,
    // A plain circle in `color` (a highlighted knob without modulation).
    Outline = 2,
    None = 3,
};

struct ModRing {
    Rgba color{};
    float current = 0.f;
    float range_lo = 0.f;
    float range_hi = 0.f;
    ModRingKind kind = ModRingKind::None;

    bool operator==(const ModRing&) const = default;
};

// Any thread. The angle of a normalised value: v × KNOB_SWEEP + KNOB_START_ANGLE.
constexpr float knob_angle(float value) {
    return value * KNOB_SWEEP + KNOB_START_ANGLE;
}

// The points of one arc: up to KNOB_RING_SEGMENTS + 1, held in place.
struct ArcPoints {
    std::array<ImVec2, KNOB_RING_SEGMENTS + 1> points{};
    std::size_t count = 0;

    std::span<const ImVec2> span() const { return {points.data(), count}; }
};

// Any thread. n + 1 points centre + radius × (cos a, sin a), a running
// linearly from `start` (first point) to `end` (last point):
// a_i = start + i / n × (end − start). `segments` is held to
// 1..KNOB_RING_SEGMENTS.
ArcPoints arc_points(int segments, float start, float end, ImVec2 centre, float radius);

// Any thread. The ring a knob draws: `ring`, or an Outline in `highlight`
// when the ring is None and a highlight is given.
ModRing knob_ring_to_draw(const ModRing& ring, const Rgba* highlight);

// GUI thread. Draws `ring` around a knob of radius `radius` at `centre`
// showing `value` (normalised): the range arc, the active arc between the
// value and the modulated tip, and a short pointer at the tip. True when
// the ring follows live modulation (Offset, Absolute) and so wants the
// window drawn again soon.
bool draw_knob_ring(Painter& painter, ImVec2 centre, float radius, const ModRing& ring, float value);

}  // namespace varek
