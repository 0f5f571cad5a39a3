#pragma once
// The window shell's side of a frame without a window: a host window of a
// given size in pixels, the zoom that turns it into points, and a record of
// what the editor asked the shell for (repaints, zoom changes, resizes).
// Like a host that agrees, a resize request takes effect at once.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/gui/plugin_editor.h"

namespace varek::test {

struct ResizeRequest {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const ResizeRequest&) const = default;
};

class HeadlessShell final : public EditorFrameContext {
public:
    float logical_width() const override { return window_width / zoom_factor; }
    float logical_height() const override { return window_height / zoom_factor; }
    float zoom() const override { return zoom_factor; }
    void request_repaint() override { ++repaint_requests; }
    bool request_resize(std::uint32_t width, std::uint32_t height) override;
    void set_zoom(float zoom) override;
    std::uintptr_t texture(std::string_view) override { return 0; }
    std::optional<WindowRoom> room_for_window() override { return room; }

    // The host window in pixels, and the zoom.
    float window_width = 1520.f;
    float window_height = 940.f;
    float zoom_factor = 1.f;
    // Off: resize requests are recorded, the window stays as it is.
    bool accept_resize = true;
    // The room the screen has for the window; none: unknown.
    std::optional<WindowRoom> room;

    int repaint_requests = 0;
    std::vector<float> zoom_changes;
    std::vector<ResizeRequest> resize_requests;
};

}  // namespace varek::test
