#include "widgets/knob_ring.h"

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

constexpr float RANGE_ARC_WIDTH = 1.5f;
constexpr std::uint8_t RANGE_ARC_ALPHA = 50;
constexpr int RANGE_ARC_MIN_SEGMENTS = 4;
constexpr float ACTIVE_ARC_WIDTH = 2.f;
constexpr int ACTIVE_ARC_MIN_SEGMENTS = 3;
// Below this the value and the tip are one point: no active arc.
constexpr float ACTIVE_ARC_MIN_ANGLE = 0.02f;
constexpr float MOD_POINTER_LENGTH = 0.55f;  // of the knob's radius
constexpr float MOD_POINTER_WIDTH = 1.5f;
constexpr std::uint8_t MOD_POINTER_ALPHA = 210;
constexpr float OUTLINE_WIDTH = 2.f;

// A modulation source that produced NaN draws as no modulation, never as a
// ring running off in a random direction.
float ring_unit(float x) {
    return std::isfinite(x) ? std::clamp(x, 0.f, 1.f) : 0.f;
}
float finite(float x) {
    return std::isfinite(x) ? x : 0.f;
}

Rgba ring_with_alpha(Rgba colour, std::uint8_t alpha) {
    colour.a = alpha;
    return colour;
}

// Truncates a non-negative segment count, held within what ArcPoints holds.
int segment_count(float wanted, int at_least) {
    const float n = std::max(wanted, float(at_least));
    return int(std::min(n, float(KNOB_RING_SEGMENTS)));
}

}  // namespace

ArcPoints arc_points(int segments, float start, float end, ImVec2 centre, float radius) {
    const int n = std::clamp(segments, 1, KNOB_RING_SEGMENTS);
    ArcPoints arc;
    arc.count = std::size_t(n) + 1;
    for (int i = 0; i <= n; ++i) {
        const float a = start + float(i) / float(n) * (end - start);
        arc.points[std::size_t(i)] = ImVec2(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    return arc;
}

ModRing knob_ring_to_draw(const ModRing& ring, const Rgba* highlight) {
    if (ring.kind != ModRingKind::None || highlight == nullptr) return ring;
    ModRing outline;
    outline.color = *highlight;
    outline.kind = ModRingKind::Outline;
    return outline;
}

bool draw_knob_ring(Painter& painter, ImVec2 centre, float radius, const ModRing& ring, float value) {
    if (ring.kind == ModRingKind::None) return false;
    const float ring_radius = radius + KNOB_RING_GAP;
    if (ring.kind == ModRingKind::Outline) {
        painter.circle_outline(centre, ring_radius, ring.color, OUTLINE_WIDTH);
        return false;
    }

    const float v = ring_unit(value);
    float lo = 0.f;
    float hi = 0.f;
    float tip = 0.f;
    if (ring.kind == ModRingKind::Absolute) {
        lo = ring_unit(ring.range_lo);
        hi = ring_unit(ring.range_hi);
        tip = ring_unit(ring.current);
    } else {
        lo = ring_unit(v + finite(ring.range_lo));
        hi = ring_unit(v + finite(ring.range_hi));
        tip = ring_unit(v + finite(ring.current));
    }

    // The range arc keeps a few segments even when it has no length, so a
    // modulation of depth 0 still shows where it sits.
    const ArcPoints range = arc_points(segment_count((hi - lo) * KNOB_RING_SEGMENTS, RANGE_ARC_MIN_SEGMENTS),
                                       knob_angle(lo), knob_angle(hi), centre, ring_radius);
    painter.polyline(range.span(), ring_with_alpha(ring.color, RANGE_ARC_ALPHA), RANGE_ARC_WIDTH, false);

    const float from = std::min(knob_angle(v), knob_angle(tip));
    const float to = std::max(knob_angle(v), knob_angle(tip));
    if (to - from > ACTIVE_ARC_MIN_ANGLE && ring.color.a != 0) {
        const ArcPoints active =
            arc_points(segment_count((to - from) / KNOB_SWEEP * KNOB_RING_SEGMENTS, ACTIVE_ARC_MIN_SEGMENTS),
                       from, to, centre, ring_radius);
        painter.polyline(active.span(), ring.color, ACTIVE_ARC_WIDTH, false);
    }

    const float tip_angle = knob_angle(tip);
    const float reach = MOD_POINTER_LENGTH * radius;
    painter.line(centre,
                 ImVec2(centre.x + reach * std::cos(tip_angle), centre.y + reach * std::sin(tip_angle)),
                 ring_with_alpha(ring.color, MOD_POINTER_ALPHA), MOD_POINTER_WIDTH);
    return true;
}

}  // namespace varek
