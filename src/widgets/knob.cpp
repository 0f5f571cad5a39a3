/*
 * Draws a parameter knob with Dear ImGui and turns vertical drags into parameter sets. knob_widget
 * places an invisible button and opens a gesture in the shared KnobGestures on a drag's first
 * frame. Each frame's movement goes through knob_drag_value into both the gesture's value and the
 * setter, and the gesture ends in the frame the button is released. draw_knob paints a filmstrip
 * frame, or a plain disc with a pointer when there is no texture, plus the modulation ring.
 */
#include "widgets/knob.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "widgets/embedded_art.h"
#include "widgets/knob_gestures.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba FALLBACK_FACE{230, 230, 230};
constexpr Rgba FALLBACK_EDGE{19, 22, 31};
constexpr float FALLBACK_EDGE_WIDTH = 1.f;
constexpr Rgba FALLBACK_POINTER{0, 0, 0};
constexpr float FALLBACK_POINTER_LENGTH = 0.7f;  // of the radius
constexpr float FALLBACK_POINTER_WIDTH = 3.f;
constexpr Rgba WHITE{255, 255, 255};

float unit(float x) {
    return std::isfinite(x) ? std::clamp(x, 0.f, 1.f) : 0.f;
}

}  // namespace

float knob_drag_value(float stored, float movement_y, bool fine) {
    const float sensitivity = fine ? KNOB_FINE_DRAG_SENSITIVITY : KNOB_DRAG_SENSITIVITY;
    const float moved = std::isfinite(movement_y) ? movement_y : 0.f;
    // Moving up (negative y) raises the value: with sensitivity s, stored 0.5 and movement -20
    // give 0.5 + 20s, clamped to 0..1. The stored value is clamped first so an out-of-range start
    // cannot skew the step.
    return unit(unit(stored) - sensitivity * moved);
}

int knob_filmstrip_frame(float value) {
    // lround rounds halves away from zero: 0.5 shows frame 64.
    const long index = std::lround(unit(value) * float(KNOB_FILMSTRIP_FRAMES - 1));
    return int(std::clamp(index, 0L, long(KNOB_FILMSTRIP_FRAMES - 1)));
}

void knob_filmstrip_uv(int index, ImVec2& uv_min, ImVec2& uv_max) {
    // Frames are stacked vertically, each 1/128 of the texture's height: frame 64 spans v from 0.5
    // to about 0.5078.
    uv_min = ImVec2(0.f, float(index) / KNOB_FILMSTRIP_FRAMES);
    uv_max = ImVec2(1.f, float(index + 1) / KNOB_FILMSTRIP_FRAMES);
}

std::string knob_tooltip_text(const Param& param, float value) {
    // The plain value for the normalised one, with two decimals, gives text like "{name}: 440.00".
    const float plain = param.plain_for_normalized(unit(value));
    char number[48];
    std::snprintf(number, sizeof number, "%.2f", double(plain));
    std::string text(param.name());
    text += ": ";
    text += number;
    return text;
}

bool draw_knob(Painter& painter, ImVec2 min, float diameter, ImTextureID texture, const ModRing& ring,
               float value) {
    const float radius = diameter * 0.5f;
    const ImVec2 centre(min.x + radius, min.y + radius);
    const ImVec2 max(min.x + diameter, min.y + diameter);
    const float v = unit(value);
    if (texture != nullptr) {
        ImVec2 uv_min;
        ImVec2 uv_max;
        knob_filmstrip_uv(knob_filmstrip_frame(v), uv_min, uv_max);
        painter.image(texture, min, max, uv_min, uv_max, WHITE);
        return draw_knob_ring(painter, centre, radius, ring, v);
    }
    painter.circle_filled(centre, radius, FALLBACK_FACE);
    painter.circle_outline(centre, radius, FALLBACK_EDGE, FALLBACK_EDGE_WIDTH);
    const bool repaint = draw_knob_ring(painter, centre, radius, ring, v);
    const float angle = knob_angle(v);
    const float reach = FALLBACK_POINTER_LENGTH * radius;
    painter.line(centre, ImVec2(centre.x + reach * std::cos(angle), centre.y + reach * std::sin(angle)),
                 FALLBACK_POINTER, FALLBACK_POINTER_WIDTH);
    return repaint;
}

KnobResponse knob_widget(EditorFrameContext& frame, const KnobConfig& config) {
    Param& param = config.param;
    const float diameter = std::isfinite(config.diameter) ? std::max(config.diameter, 1.f) : 1.f;

    // The ID is scoped by the parameter's address, and KnobGestures keys its state by that ID.
    ImGui::PushID(&param);
    const ImGuiID id = ImGui::GetID("##knob");
    ImGui::InvisibleButton("##knob", ImVec2(diameter, diameter), ImGuiButtonFlags_MouseButtonLeft);
    KnobResponse response;
    response.min = ImGui::GetItemRectMin();
    response.max = ImGui::GetItemRectMax();
    response.hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();

    KnobGestures& gestures = KnobGestures::current();
    bool open = gestures.is_open(id);
    // A gesture still open while the button is no longer active means the mouse was released this
    // frame.
    const bool releasing = open && !active;
    const ImGuiIO& io = ImGui::GetIO();
    // A knob takes no typing; the digits typed after the click that types
    // into a number field are still no channel keys.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) &&
        (io.KeyCtrl || ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)))
        widget::refuse_typing();
    float movement = 0.f;
    bool moving = false;
    // Only a drag's first frame opens the gesture, seeding it with the parameter's current value
    // and beginning it with the setter before any set.
    if (active && !open && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        // The drag starts once the pointer has left the press point; its
        // first frame counts the whole travel since the press.
        widget::end_refused_typing();
        gestures.set_value(id, param.normalized_value());
        gestures.begin(id, param, config.setter);
        open = true;
        movement = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left).y;
        moving = true;
    } else if (active && open) {
        // Later frames take only the per-frame delta, so the travel since the press is not counted
        // twice.
        movement = io.MouseDelta.y;
        moving = true;
    }
    if (moving) {
        // Each step builds on the gesture's own value, not the parameter's, so a set the host has
        // not applied yet does not pull the knob back.
        const float next = knob_drag_value(gestures.value(id).value_or(0.f), movement, io.KeyShift);
        gestures.set_value(id, next);
        gestures.touch(id);
        config.setter.set_parameter_normalized(param, next);
        response.changed = true;
    }

    // During a drag and in its release frame the knob shows its own number,
    // even before the host has applied it.
    const float shown = (open || releasing) ? gestures.value(id).value_or(param.normalized_value())
                                            : param.normalized_value();
    // The gesture ends only after `shown` was read, so the release frame still shows the gesture's
    // value.
    if (releasing) {
        gestures.end(id);
        open = false;
    }
    response.dragging = open;

    const bool show_tooltip = response.hovered || active;
    std::string tooltip;
    if (show_tooltip || active_widget_registry() != nullptr) tooltip = knob_tooltip_text(param, shown);
    record_last_item("knob", param.name(), tooltip);

    if (ImGui::IsItemVisible()) {
        const ModRing ring = knob_ring_to_draw(config.ring, config.highlight ? &*config.highlight : nullptr);
        ImTextureID texture = config.texture;
        // The config's texture wins; otherwise the frame's filmstrip is used, which frame.texture
        // gives as 0 until load_knob_filmstrip has loaded it.
        if (texture == nullptr)
            texture = reinterpret_cast<ImTextureID>(frame.texture(KNOB_FILMSTRIP_TEXTURE));
        // Dimmed with the widgets around it inside a disabled block.
        DrawListPainter painter(*ImGui::GetWindowDrawList(), ImGui::GetStyle().Alpha);
        const bool live = draw_knob(painter, response.min, diameter, texture, ring, shown);
        // Another frame is requested only when the ring reports it is still moving and the config
        // says ring_moves.
        if (live && config.ring_moves) frame.request_repaint();
    }
    if (show_tooltip) ImGui::SetTooltip("%s", tooltip.c_str());
    ImGui::PopID();
    return response;
}

std::uintptr_t load_knob_filmstrip(EditorFrameContext& frame) {
    // The PNG is decoded only once; later calls return the texture already held under
    // KNOB_FILMSTRIP_TEXTURE.
    if (const std::uintptr_t loaded = frame.texture(KNOB_FILMSTRIP_TEXTURE)) return loaded;
    return frame.load_texture(KNOB_FILMSTRIP_TEXTURE, knob_filmstrip_png());
}

}  // namespace varek
