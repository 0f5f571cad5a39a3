#pragma once
// The editor's one rotary control. Every continuous host parameter the
// header strip and the channel editor show as a knob goes through
// knob_widget: the user drags it vertically inside a host gesture (begin,
// one set per frame of the drag, end), it shows one frame of the knob
// filmstrip (or a drawn knob until the filmstrip is loaded), the
// modulation ring the caller computed, and a tooltip "Name: 12.34".
//
//     knob_widget(ui.frame, {.param = layer.filter.cutoff, .setter = setter,
//                            .diameter = 36, .ring = compute_mod_ring(...)});
//
// A bare click changes nothing (no double-click reset, no wheel, no keys);
// the drag starts once the pointer moved. A double-click or Ctrl+click,
// which types into a number field, refuses typing (widget::refuse_typing):
// the digits typed after it select no channel. The only state between frames is
// the knob's value since its last drag started and the open gesture
// (knob_gestures.h), both inside the ImGui context.
//
// Threads: GUI thread, inside a frame (the maths: any thread).

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>

#include "framework/gui/plugin_editor.h"
#include "framework/params/param.h"
#include "framework/params/param_setter.h"
#include "widgets/knob_ring.h"
#include "widgets/painter.h"
#include "widgets/rgba.h"

namespace varek {

// Normalised units per point of vertical pointer travel.
inline constexpr float KNOB_DRAG_SENSITIVITY = 0.003f;
inline constexpr float KNOB_FINE_DRAG_SENSITIVITY = 0.0005f;  // with Shift

// The knob filmstrip: 128 frames of 100 × 100 pixels stacked vertically.
inline constexpr int KNOB_FILMSTRIP_FRAMES = 128;
inline constexpr int KNOB_FILMSTRIP_FRAME_SIZE = 100;
// The name the filmstrip texture is loaded under in the window shell; the
// channel panel loads it (load_knob_filmstrip), every knob draws it.
inline constexpr std::string_view KNOB_FILMSTRIP_TEXTURE = "varek_knob_filmstrip";

struct KnobConfig {
    // The parameter shown and edited: its name, value and range, and (for
    // an int or enum parameter) its step.
    Param& param;
    ParamSetter& setter;
    // Side of the knob's square, points (18..50 in the editor).
    float diameter = 36.f;
    ModRing ring{};
    // The ring's numbers change from frame to frame: while it shows one
    // (Offset or Absolute), the knob asks for another frame. A caller that
    // knows its ring stands still this frame passes false.
    bool ring_moves = true;
    // Outline colour, drawn only when the ring's kind is None.
    std::optional<Rgba> highlight{};
    // A filmstrip of the same layout to draw instead of the shared one.
    ImTextureID texture = nullptr;
};

struct KnobResponse {
    bool hovered = false;
    bool dragging = false;  // a gesture is open after this frame
    bool changed = false;   // a set was sent this frame
    ImVec2 min;             // the knob's square
    ImVec2 max;
};

// GUI thread. One knob at the cursor: input, tooltip and picture. The
// knob's id is made from its parameter's address under the current id
// stack: one knob per parameter in one window (PushID otherwise).
KnobResponse knob_widget(EditorFrameContext& frame, const KnobConfig& config);

// ---- the decisions and pictures inside it ----

// Any thread. The value after one frame of a drag: `stored` moved by the
// frame's vertical pointer travel (points, down positive), up raises it;
// held to 0..1. Each frame moves on from the last one's value, so dragging
// back from an end moves away from it at once.
float knob_drag_value(float stored, float movement_y, bool fine);

// Any thread. The filmstrip frame that shows normalised `value`:
// round(value × 127), halves away from zero, held to 0..127.
int knob_filmstrip_frame(float value);
// Any thread. Texture coordinates of filmstrip frame `index`.
void knob_filmstrip_uv(int index, ImVec2& uv_min, ImVec2& uv_max);

// Main or GUI thread. "{name}: {value:.2f}" for the plain value at
// normalised `value` (snapped to the parameter's step when it has one).
std::string knob_tooltip_text(const Param& param, float value);

// GUI thread. The knob's picture in the square [min, min + diameter]: the
// filmstrip frame (or, without a texture, a drawn disc with a pointer) and
// the ring. True when the ring wants the window drawn again soon.
bool draw_knob(Painter& painter, ImVec2 min, float diameter, ImTextureID texture, const ModRing& ring,
               float value);

// GUI thread. Loads the embedded filmstrip into the window's textures once
// (under KNOB_FILMSTRIP_TEXTURE); the channel panel calls it every frame.
// The texture, or 0 where nothing can be drawn (headless).
std::uintptr_t load_knob_filmstrip(EditorFrameContext& frame);

}  // namespace varek
