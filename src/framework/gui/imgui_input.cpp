/*
 * Turns one frame of shell events into ImGui input state, taking the events in order: pointer
 * positions are scaled from framebuffer pixels to points, wheel notches are added up, keys are
 * held in io.KeysDown and typed text is queued. Each key event is first built into an
 * EditorKeyEvent and offered to the shortcut handler. A press that is consumed, or that is an undo
 * or redo chord, stops before ImGui. A release always clears its key. Modifier flags are copied
 * from every event, so the frame's last event decides them.
 */
#include "framework/gui/imgui_input.h"

#include <imgui.h>

#include <cfloat>
#include <string>

#include "framework/gui/editor_keys.h"

namespace varek {

// Shift is not checked, so Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y all match, while any chord with Alt
// does not.
bool is_undo_or_redo_key(const EditorKeyEvent& event) {
    return event.ctrl && !event.alt && (event.key == 'Z' || event.key == 'Y');
}

EditorKeyEvent editor_key_event(const ShellInput& event) {
    EditorKeyEvent key;
    key.key = event.key;
    key.pressed = event.pressed;
    key.ctrl = event.ctrl;
    key.shift = event.shift;
    key.alt = event.alt;
    key.repeat = event.repeat;
    // key.text views event.text, so the returned event is valid only while `event` lives.
    key.text = event.text;
    return key;
}

void feed_imgui_input(ImGuiIO& io, std::span<const ShellInput> frame, float pixels_per_point,
                      const ShortcutHandler& shortcuts) {
    // A zero or negative scale falls back to 1 instead of dividing by zero; at 1.25 pixels per
    // point, x = 250 becomes 200 points.
    const float scale = pixels_per_point > 0.f ? 1.f / pixels_per_point : 1.f;
    for (const ShellInput& event : frame) {
        io.KeyCtrl = event.ctrl;
        io.KeyShift = event.shift;
        io.KeyAlt = event.alt;
        io.KeySuper = event.super;
        switch (event.kind) {
            case ShellInput::Kind::PointerMove:
                io.MousePos = ImVec2(event.x * scale, event.y * scale);
                break;
            case ShellInput::Kind::PointerLeave:
                // ImGui takes -FLT_MAX on both axes as "no mouse position".
                io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
                break;
            case ShellInput::Kind::ButtonDown:
            case ShellInput::Kind::ButtonUp:
                io.MousePos = ImVec2(event.x * scale, event.y * scale);
                // Buttons past io.MouseDown's range are dropped, but their position still moves
                // the pointer.
                if (event.button >= 0 && event.button < IM_ARRAYSIZE(io.MouseDown))
                    io.MouseDown[event.button] = event.kind == ShellInput::Kind::ButtonDown;
                break;
            case ShellInput::Kind::Wheel:
                io.MouseWheel += event.wheel_y;
                io.MouseWheelH += event.wheel_x;
                break;
            case ShellInput::Kind::FocusLost:
                // Clears every key, so nothing stays held once the window has lost the keyboard.
                for (bool& down : io.KeysDown) down = false;
                io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
                break;
            case ShellInput::Kind::Key: {
                const EditorKeyEvent key = editor_key_event(event);
                // The handler also sees releases, but its answer only matters for presses; an
                // empty handler consumes nothing.
                const bool consumed = shortcuts && shortcuts(key);
                // Key 0 and codes past io.KeysDown cannot be stored, though such keys can still
                // type text.
                const bool in_table = event.key > 0 && event.key < IM_ARRAYSIZE(io.KeysDown);
                // A release always lifts the key, so nothing stays held.
                if (!event.pressed) {
                    if (in_table) io.KeysDown[event.key] = false;
                    break;
                }
                // A consumed press, or an undo or redo press, neither marks its key down nor
                // types.
                if (consumed || is_undo_or_redo_key(key)) break;
                if (in_table) io.KeysDown[event.key] = true;
                // Control characters never reach a text field; Ctrl and Alt
                // combinations are commands, not typing.
                if (!event.text.empty() && !event.ctrl && !event.alt &&
                    static_cast<unsigned char>(event.text[0]) >= 0x20 && event.text[0] != 0x7F) {
                    io.AddInputCharactersUTF8(event.text.c_str());
                }
                break;
            }
        }
    }
}

}  // namespace varek
