/*
 * Works out the largest window that fits on a screen. room_for_window picks the monitor holding
 * the window, clips it to the work area, takes away the window manager's frame and divides each
 * axis by the host scale. Edge sums such as x + width are done in long so they cannot overflow
 * int.
 */
#include "framework/gui/screen_room.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace varek {

namespace {

// Half-open: a point on a monitor's right or bottom edge belongs to its neighbour.
bool contains(const ScreenRect& rect, long x, long y) {
    return x >= rect.x && y >= rect.y && x < long(rect.x) + rect.width && y < long(rect.y) + rect.height;
}

long overlap(const ScreenRect& a, const ScreenRect& b) {
    // When the rectangles miss each other, w or h goes negative: a at x 0 with width 100 and b at
    // x 150 give w = 100 − 150 = −50, so the overlap is 0.
    const long w = std::min(long(a.x) + a.width, long(b.x) + b.width) - std::max(a.x, b.x);
    const long h = std::min(long(a.y) + a.height, long(b.y) + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

std::uint32_t logical(long pixels, double scale) {
    if (pixels <= 0) return 0;
    // Rounds down so the window never exceeds the room: 1917 pixels at scale 1.5 give 1278. No
    // room gives 0.
    return std::uint32_t(std::floor(double(pixels) / scale));
}

}  // namespace

ScreenRect monitor_holding(const ScreenRect& window, std::span<const ScreenRect> monitors,
                           const ScreenRect& screen) {
    if (monitors.empty()) return screen;
    // Integer halving: a window at x 100 with width 301 has its centre at 250.
    const long centre_x = long(window.x) + window.width / 2;
    const long centre_y = long(window.y) + window.height / 2;
    for (const ScreenRect& monitor : monitors)
        if (contains(monitor, centre_x, centre_y)) return monitor;
    // No monitor holds the centre, as for a window partly off every monitor. The strict > keeps
    // the earliest monitor on ties, and keeps the first when none overlaps.
    const ScreenRect* best = &monitors.front();
    for (const ScreenRect& monitor : monitors)
        if (overlap(monitor, window) > overlap(*best, window)) best = &monitor;
    return *best;
}

ScreenRect usable_part(const ScreenRect& monitor, const std::optional<ScreenRect>& work_area) {
    // A work area that misses the monitor is ignored rather than leaving an empty rectangle.
    if (!work_area || overlap(monitor, *work_area) == 0) return monitor;
    const int left = std::max(monitor.x, work_area->x);
    const int top = std::max(monitor.y, work_area->y);
    const int right = int(std::min(long(monitor.x) + monitor.width, long(work_area->x) + work_area->width));
    const int bottom =
        int(std::min(long(monitor.y) + monitor.height, long(work_area->y) + work_area->height));
    return {left, top, right - left, bottom - top};
}

WindowRoom room_for_window(const ScreenFacts& facts, double host_scale) {
    // A scale that is NaN, infinite, zero or negative counts as 1.
    const double scale = std::isfinite(host_scale) && host_scale > 0.0 ? host_scale : 1.0;
    const ScreenRect usable =
        usable_part(monitor_holding(facts.window, facts.monitors, facts.screen), facts.work_area);
    // Negative frame extents count as 0, so they can never enlarge the room.
    const long width = long(usable.width) - std::max(facts.frame.left, 0) - std::max(facts.frame.right, 0);
    const long height = long(usable.height) - std::max(facts.frame.top, 0) - std::max(facts.frame.bottom, 0);
    return {logical(width, scale), logical(height, scale)};
}

}  // namespace varek
