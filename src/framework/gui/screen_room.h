#pragma once
// How large a window may be on the screen it is on: the monitor holding the
// window (the one its centre lies on, else the one it overlaps most), less
// the panels and docks the window manager keeps clear (its work area), less
// the frame the window manager draws around the window, in the editor's
// logical units (framebuffer pixels / the host's scale). The X11 queries
// that gather these facts are in x11_screen.h; this is the arithmetic.
//
// Threads: any.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "framework/gui/plugin_editor.h"

namespace varek {

// A rectangle of the X screen, in pixels from its top-left corner.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// What the window manager adds around a top-level window (pixels).
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct ScreenFacts {
    ScreenRect screen;                    // the whole X screen
    std::vector<ScreenRect> monitors;     // empty: the screen is one monitor
    std::optional<ScreenRect> work_area;  // none: no window manager says
    ScreenRect window;                    // where the window is
    FrameExtents frame;
};

// The monitor holding `window`: the one its centre lies on, else the one it
// overlaps most, else the first; the screen when there are none.
ScreenRect monitor_holding(const ScreenRect& window, std::span<const ScreenRect> monitors,
                           const ScreenRect& screen);

// The part of `monitor` inside `work_area`; the monitor itself when there is
// no work area or they do not meet.
ScreenRect usable_part(const ScreenRect& monitor, const std::optional<ScreenRect>& work_area);

// The largest window (logical units at `host_scale`) that fits beside its
// frame into the usable part of the monitor holding it.
WindowRoom room_for_window(const ScreenFacts& facts, double host_scale);

}  // namespace varek
