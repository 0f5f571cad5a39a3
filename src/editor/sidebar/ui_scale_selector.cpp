/*
 * Draws the sidebar's row of zoom buttons and turns a click into a zoom request. Each frame reads
 * the current zoom and the screen room once, gives all four buttons the same width, lights the one
 * within 0.01 of the zoom and disables those whose design window would not fit. A click goes
 * through pick_zoom, which first turns auto-zoom off and then writes the shared zoom request. The
 * zoom and the request each sit behind a lock that may be abandoned: then no button lights up, or
 * no request is stored.
 */
#include "editor/sidebar/ui_scale_selector.h"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>

#include "editor/look/pattern_style.h"
#include "editor/sidebar/sidebar_look.h"
#include "editor/theme.h"
#include "editor/zoom.h"

namespace varek {
namespace {

constexpr float ZOOM_BUTTON_HEIGHT = 15.f;
constexpr float ZOOM_LABEL_SIZE = 9.f;

// The zoom behind the shared lock, or none when the lock was abandoned, so callers can tell an
// unreadable zoom from a real one.
std::optional<float> current_scale(EditorState& state) {
    auto scale = state.ui_scale->lock();
    if (scale.abandoned()) return std::nullopt;
    return *scale;
}

}  // namespace

float zoom_button_width(float available) {
    // Three 2-point gaps separate four buttons, hence the 6: a 126-point row gives each button 30,
    // and a 70-point row gives 16, which is raised to 20.
    const float width = (available - 6.f) / 4.f;
    // A NaN row width falls back to the smallest width, since std::clamp would pass NaN through.
    return std::isnan(width) ? 20.f : std::clamp(width, 20.f, 30.f);
}

bool zoom_choice_is_current(float ui_scale, float value) {
    return std::fabs(ui_scale - value) < 0.01f;
}

bool zoom_choice_fits(float value, const std::optional<WindowRoom>& room) {
    if (!room) return true;
    const WindowSize size = design_window_size(value);
    return size.width <= room->width && size.height <= room->height;
}

std::string zoom_choice_hover(const ZoomChoice& choice, const std::optional<WindowRoom>& room) {
    const std::string label(choice.label);
    if (zoom_choice_fits(choice.value, room)) return "Set UI Zoom to " + label;
    const WindowSize size = design_window_size(choice.value);
    return label + " does not fit this screen: it needs a " + std::to_string(size.width) + " x " +
           std::to_string(size.height) + " window, the screen has room for " + std::to_string(room->width) +
           " x " + std::to_string(room->height);
}

bool pick_zoom(EditorState& state, float value) {
    const std::optional<float> scale = current_scale(state);
    // The comparison is exact, so a fitted zoom of 0.995 is not equal to 1.0 and a click on the
    // lit 100 % button still requests it.
    if (scale && *scale == value) return false;
    // Auto-zoom is switched off before the request is stored, and it stays off even when the
    // request's lock turns out to be abandoned.
    state.auto_scale_off->store(true, std::memory_order_relaxed);
    auto request = state.zoom_request->lock();
    if (request.abandoned()) return false;
    *request = value;
    return true;
}

void ui_scale_selector(EditorContext& ui, EditorState& state) {
    const std::optional<WindowRoom> room = ui.frame.room_for_window();
    // Only the horizontal spacing narrows to 2 points, matching the 6 points of gaps that
    // zoom_button_width reserves; the vertical spacing is kept.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2.f, ImGui::GetStyle().ItemSpacing.y));
    // Nothing lights up when the zoom cannot be read.
    const std::optional<float> scale = current_scale(state);
    const float width = zoom_button_width(ImGui::GetContentRegionAvail().x);
    bool first = true;
    for (const ZoomChoice& choice : ZOOM_CHOICES) {
        if (!first) ImGui::SameLine();
        first = false;
        const bool current = scale && zoom_choice_is_current(*scale, choice.value);
        ButtonLook look;
        look.fill = current ? EDITOR_ACCENT : BUTTON_OFF_FILL;
        look.text = current ? BUTTON_ON_TEXT : HINT_TEXT;
        look.min_size = ImVec2(width, ZOOM_BUTTON_HEIGHT);
        look.text_size = ZOOM_LABEL_SIZE;
        const std::string label = std::string(choice.label) + "##zoom";
        const bool fits = zoom_choice_fits(choice.value, room);
        // Zero frame padding keeps the label inside the 15-point-high button; it is pushed and
        // popped per button, around the disabled block.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.f, 0.f));
        ImGui::BeginDisabled(!fits);
        const bool clicked = styled_button(label.c_str(), look);
        ImGui::EndDisabled();
        ImGui::PopStyleVar();
        // AllowWhenDisabled lets a disabled zoom still show its hover text explaining why it does
        // not fit.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ImGui::SetTooltip("%s", zoom_choice_hover(choice, room).c_str());
        }
        // Clicks on a zoom that does not fit are ignored here as well.
        if (clicked && fits) pick_zoom(state, choice.value);
    }
    ImGui::PopStyleVar();
}

}  // namespace varek
