#pragma once
// Where the four panels sit. They are laid out in this order, each taking
// its part of what the ones before left:
//   left    the sidebar, 145 points wide, the window's full height;
//   bottom  the pattern editor above the header strip, from the sidebar to
//           the right edge, as high as its content and at least 370 points;
//   right   the tools, 100 points wide, above the bottom panel;
//   central the channel editor, the rest.
// In a window too small for all of them each keeps its place and gives up
// size, never going below zero.

#include <imgui.h>

namespace varek {

inline constexpr float LEFT_PANEL_WIDTH = 145.f;
inline constexpr float RIGHT_PANEL_WIDTH = 100.f;
inline constexpr float BOTTOM_PANEL_MIN_HEIGHT = 370.f;
// Inside the bottom panel, top to bottom.
inline constexpr float PATTERN_EDITOR_HEIGHT = 300.f;
inline constexpr float BOTTOM_SEPARATOR_SPACING = 6.f;
inline constexpr float HEADER_STRIP_HEIGHT = 80.f;
// Inner margins of the side and bottom panels; the central panel has none.
inline constexpr float PANEL_MARGIN_X = 8.f;
inline constexpr float PANEL_MARGIN_Y = 2.f;

struct PanelRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    bool operator==(const PanelRect&) const = default;
};

struct PanelLayout {
    PanelRect left;
    PanelRect bottom;
    PanelRect right;
    PanelRect central;
};

// Any thread. The bottom panel's height: its content (pattern editor,
// separator, header strip) and margins, at least the minimum.
float bottom_panel_height();

// Any thread. The four rectangles in a window of `width` x `height` points
// (sizes that are negative or not numbers count as 0).
PanelLayout panel_layout(float width, float height);

}  // namespace varek
