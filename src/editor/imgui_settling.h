#pragma once
// What ImGui itself still needs frames for when no input comes: windows
// that size themselves over their first frames, keys and buttons held down
// (ImGui repeats them on its own clock), and the blinking cursor of the
// text field being typed into.
//
// Threads: GUI thread, at the end of a frame's widgets, with the editor's
// ImGui context current.

#include <optional>

namespace varek {

// Seconds. ImGui's clock moves only in frames, and a window shell cuts a
// long pause down to a short step (ours to a quarter second), so a cursor
// blinks on time only with a frame at least this often.
inline constexpr double CURSOR_BLINK_FRAME_STEP = 0.2;

struct ImGuiFrameNeeds {
    bool next_frame = false;               // at the next tick
    std::optional<double> within_seconds;  // at the latest this much later
};

ImGuiFrameNeeds imgui_frame_needs();

// Any thread. Seconds from a text cursor's blink clock `anim` (ImGui's, 1.2 s
// cycles visible for the first 0.8 s, always visible below 0) to its next
// change, at most CURSOR_BLINK_FRAME_STEP.
double next_cursor_frame(float anim);

}  // namespace varek
