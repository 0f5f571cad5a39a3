/*
 * Tells the frame loop when ImGui needs a frame without new input. It needs one at the next tick
 * while an active window is still hidden or auto-fitting, or while any key or mouse button is
 * held. Otherwise it needs one within a bounded time while a blinking text cursor is active.
 */
#include "editor/imgui_settling.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace varek {
namespace {

constexpr float BLINK_CYCLE = 1.2f;
constexpr float BLINK_VISIBLE = 0.8f;

}  // namespace

double next_cursor_frame(float anim) {
    double next = 0.0;
    // Below zero the cursor stays visible until the clock reaches 0.8 s: at -0.1 the change is 0.9
    // s away, which is clamped to 0.2.
    if (anim < 0.f) {
        next = double(BLINK_VISIBLE - anim);
    } else {
        // At 1.0 s into a cycle, past the visible 0.8 s, the change comes at the cycle's end, 0.2
        // s away; at 0.3 s it is 0.5 s away, which is clamped to 0.2.
        const float within = std::fmod(anim, BLINK_CYCLE);
        next = double(within <= BLINK_VISIBLE ? BLINK_VISIBLE - within : BLINK_CYCLE - within);
    }
    return std::clamp(next, 0.0, CURSOR_BLINK_FRAME_STEP);
}

ImGuiFrameNeeds imgui_frame_needs() {
    ImGuiFrameNeeds needs;
    ImGuiContext& g = *GImGui;
    for (const ImGuiWindow* window : g.Windows) {
        if (!window->Active) continue;
        if (window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
            window->HiddenFramesForRenderOnly > 0 || window->AutoFitFramesX > 0 ||
            window->AutoFitFramesY > 0) {
            needs.next_frame = true;
            return needs;
        }
    }
    const ImGuiIO& io = g.IO;
    const bool held =
        std::any_of(std::begin(io.MouseDown), std::end(io.MouseDown), [](bool d) { return d; }) ||
        std::any_of(std::begin(io.KeysDown), std::end(io.KeysDown), [](bool d) { return d; });
    if (held) {
        needs.next_frame = true;
        return needs;
    }
    if (g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID && io.ConfigInputTextCursorBlink)
        needs.within_seconds = next_cursor_frame(g.InputTextState.CursorAnim);
    return needs;
}

}  // namespace varek
