#pragma once
// The sidebar's zoom row: 80 %, 100 %, 125 % and 150 %. A pick stops the
// zoom from following the window's size and asks the editor for that zoom
// (editor/zoom.h applies it and resizes the window on the next frame). A
// zoom whose window (the 1520 x 940 design at that zoom) would not fit the
// screen the window is on is shown off, and its hover text says why.
//
// Threads: GUI thread, inside the sidebar.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

struct ZoomChoice {
    std::string_view label;
    float value;
};
inline constexpr std::array<ZoomChoice, 4> ZOOM_CHOICES = {
    {{"80%", 0.8f}, {"100%", 1.0f}, {"125%", 1.25f}, {"150%", 1.5f}}};

// Any thread. Each button's width for `available` points of row:
// (available - 6) / 4, held to 20..30.
float zoom_button_width(float available);

// Any thread. The button that shows as current: within 0.01 of the zoom, so
// a zoom the window fitted to 0.995 still lights 100 %.
bool zoom_choice_is_current(float ui_scale, float value);

// Any thread. Whether the window for `value` fits `room`; every zoom fits
// where the room is not known.
bool zoom_choice_fits(float value, const std::optional<WindowRoom>& room);

// Any thread. The button's hover text: "Set UI Zoom to 150%", or why 150 %
// is off.
std::string zoom_choice_hover(const ZoomChoice& choice, const std::optional<WindowRoom>& room);

// A click on the button of `value`: unless it is exactly the zoom already,
// auto-zoom ends and the value is requested (none is stored when the
// request's lock was abandoned). True when something was requested.
bool pick_zoom(EditorState& state, float value);

void ui_scale_selector(EditorContext& ui, EditorState& state);

}  // namespace varek
