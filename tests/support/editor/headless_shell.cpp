/*
 * Logs every resize and zoom request. A resize reports success even when accept_resize is off and
 * the size stays as it was.
 */
#include "support/editor/headless_shell.h"

namespace varek::test {

bool HeadlessShell::request_resize(std::uint32_t width, std::uint32_t height) {
    resize_requests.push_back({width, height});
    if (accept_resize) {
        window_width = float(width);
        window_height = float(height);
    }
    return true;
}

void HeadlessShell::set_zoom(float zoom) {
    zoom_changes.push_back(zoom);
    zoom_factor = zoom;
}

}  // namespace varek::test
