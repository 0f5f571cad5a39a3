#include "editor/pattern/pointer_way.h"

#include <algorithm>
#include <utility>

namespace varek {
namespace {

// ImGui's "no position" and anything past it (a pointer outside every
// window with no button held); not a number fails the test too.
bool is_position(ImVec2 p) {
    constexpr float NO_POSITION = -1e30f;
    return p.x > NO_POSITION && p.y > NO_POSITION;
}

// Narrows t0..t1, the part of the way (0 at `from`, 1 at `to`) inside the
// box so far, to where it lies within lo..hi on one axis; false when
// nothing is left.
bool clip_axis(float from, float to, float lo, float hi, float& t0, float& t1) {
    const float d = to - from;
    if (d == 0.f) return from >= lo && from <= hi;
    float enter = (lo - from) / d;
    float leave = (hi - from) / d;
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return t0 <= t1;
}

}  // namespace

std::optional<ImVec2> way_exit(ImVec2 from, ImVec2 to, ImVec2 min, ImVec2 max) {
    if (!is_position(from) || !is_position(to)) return std::nullopt;
    float t0 = 0.f;
    float t1 = 1.f;
    if (!clip_axis(from.x, to.x, min.x, max.x, t0, t1) || !clip_axis(from.y, to.y, min.y, max.y, t0, t1))
        return std::nullopt;
    if (t1 >= 1.f) return to;
    return ImVec2(from.x + t1 * (to.x - from.x), from.y + t1 * (to.y - from.y));
}

}  // namespace varek
