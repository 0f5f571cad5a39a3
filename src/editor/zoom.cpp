/*
 * Works out the editor's zoom once per frame and when a window opens. apply_zoom first refits
 * ui_scale to the window unless auto_scale_off is set, and hands that factor to the shell. It then
 * takes any pending zoom_request, which overrides the fit, is kept in ui_scale and becomes a host
 * resize to the design size. restore_zoom only hands the kept factor back to the shell.
 */
#include "editor/zoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace varek {
namespace {

std::uint32_t window_side(double points) {
    const double rounded = std::round(points);
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(rounded > 0.0)) return 0;
    // 4294967295 is the largest std::uint32_t; anything at or past it saturates there instead of
    // overflowing the cast.
    if (rounded >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(rounded);
}

void set_zoom_if_changed(EditorContext& ui, float zoom) {
    if (ui.frame.zoom() != zoom) ui.frame.set_zoom(zoom);
}

}  // namespace

std::optional<float> fitting_zoom(float width, float height, float zoom) {
    if (!(width > 1.f && height > 1.f && zoom > 0.f)) return std::nullopt;
    // The window is measured at the current zoom, so the fit scales that zoom: at zoom 0.5, a
    // window of 3040 x 1880 points gives 0.5 * min(2, 2) = 1.0.
    const float fit = zoom * std::min(width / DESIGN_WIDTH, height / DESIGN_HEIGHT);
    return std::clamp(fit, MIN_ZOOM, MAX_ZOOM);
}

WindowSize design_window_size(float zoom) {
    return {window_side(double(DESIGN_WIDTH) * zoom), window_side(double(DESIGN_HEIGHT) * zoom)};
}

void apply_zoom(EditorContext& ui, EditorState& state) {
    auto scale = state.ui_scale->lock();
    if (scale.abandoned()) return;
    if (!state.auto_scale_off->load(std::memory_order_relaxed)) {
        if (auto fit = fitting_zoom(ui.frame.logical_width(), ui.frame.logical_height(), ui.frame.zoom())) {
            *scale = *fit;
        }
    }
    set_zoom_if_changed(ui, *scale);

    auto request = state.zoom_request->lock();
    if (request.abandoned()) return;
    // exchange empties the request even when the checks below drop it, so a bad request is not
    // read again next frame.
    const std::optional<float> zoom = std::exchange(*request, std::nullopt);
    // Only the zoom buttons write requests; anything but a positive finite
    // factor would leave the window unusable.
    if (!zoom || !(*zoom > 0.f) || !std::isfinite(*zoom)) return;
    *scale = *zoom;
    set_zoom_if_changed(ui, *zoom);
    const WindowSize size = design_window_size(*zoom);
    EditorWindowState& window = state.params->editor_window_state;
    window.width.store(size.width, std::memory_order_relaxed);
    window.height.store(size.height, std::memory_order_relaxed);
    ui.frame.request_resize(size.width, size.height);
}

void restore_zoom(EditorContext& ui, EditorState& state) {
    const auto scale = state.ui_scale->lock();
    if (scale.abandoned()) return;
    set_zoom_if_changed(ui, *scale);
}

}  // namespace varek
