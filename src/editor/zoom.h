#pragma once
// The editor's zoom: the layout is designed for 1520 x 940 points, and until
// the user picks a zoom the factor follows the window so that the design
// just fits (never below 0.3, never above 1.0). A picked zoom (the sidebar's
// zoom buttons write `zoom_request`) switches that off for good, and asks the
// host for a window of the design size at that zoom.

#include <cstdint>
#include <optional>

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

inline constexpr float DESIGN_WIDTH = 1520.f;
inline constexpr float DESIGN_HEIGHT = 940.f;
inline constexpr float MIN_ZOOM = 0.3f;
inline constexpr float MAX_ZOOM = 1.0f;

// Any thread. The factor at which the design fits a window of `width` x
// `height` points seen at zoom `zoom`, clamped to MIN_ZOOM..MAX_ZOOM; none
// when the window is 1 point or less either way or the zoom is not positive
// (sizes and zoom that are not numbers count as such).
std::optional<float> fitting_zoom(float width, float height, float zoom);

struct WindowSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const WindowSize&) const = default;
};

// Any thread. The host window for the design at `zoom`: each side rounded
// (halves away from zero) and held to 0..4294967295; not a number gives 0.
WindowSize design_window_size(float zoom);

// GUI thread, the frame's zoom step: auto-zoom unless switched off, the
// factor handed to the shell, then a pending zoom request taken (a request
// that is not a positive number is dropped). A lock whose holder failed
// skips its part for this frame.
void apply_zoom(EditorContext& ui, EditorState& state);

// GUI thread, when a window opens: the shell's zoom set to `ui_scale`.
void restore_zoom(EditorContext& ui, EditorState& state);

}  // namespace varek
