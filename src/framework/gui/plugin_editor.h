#pragma once
// What a plug-in's editor gives the framework, and what the framework's window
// shell gives the editor on each frame. The framework sits below the
// instrument and never sees its editor's types: a wrapper asks the plug-in
// definition for one `PluginEditor` per instance, right after the instance is
// built, keeps it for the instance's whole life, and drives it from the
// window shell whenever the host shows a window.
//
// Threads: every call here runs on the host's GUI thread (the main thread for
// the standalone program) unless its comment says otherwise.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "framework/editor_window_state.h"
#include "framework/params/param_setter.h"

namespace varek {

// A key as the shell hands it to the editor's shortcut handler before ImGui
// sees it. `key` is a code of the shell's key table (framework/gui/editor_keys.h:
// letters and digits as their ASCII upper-case code, io.KeysDown's index),
// `text` the UTF-8 the key types (may be empty).
struct EditorKeyEvent {
    int key = 0;
    bool pressed = true;  // false: released
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool repeat = false;
    std::string_view text;
};

// The largest window that fits where the window is (logical units, as
// request_resize takes them).
struct WindowRoom {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const WindowRoom&) const = default;
};

// The window shell's services for one frame. Implemented by the real X11/GLX
// shell and by the headless test harness.
class EditorFrameContext {
public:
    virtual ~EditorFrameContext() = default;

    // The window's logical size (points) and the zoom that multiplies it into
    // framebuffer pixels.
    virtual float logical_width() const = 0;
    virtual float logical_height() const = 0;
    virtual float zoom() const = 0;

    // Draw another frame soon even without input (something animates, or the
    // state changed from outside the window).
    virtual void request_repaint() = 0;
    // Ask the host to resize the window to this logical size; the host may
    // refuse. Asked during a frame, the request goes out once the frame has
    // ended (hosts answer inside the call). Returns whether the request was
    // passed on, or kept for the frame's end.
    virtual bool request_resize(std::uint32_t logical_width, std::uint32_t logical_height) = 0;
    // Change the zoom; fonts are rebuilt between frames.
    virtual void set_zoom(float zoom) = 0;
    // The largest window (logical units, as request_resize takes them) that
    // fits the screen the window is on: the monitor holding it, less the
    // panels the window manager keeps clear and the frame it draws around
    // the window. None when unknown (no window, headless).
    virtual std::optional<WindowRoom> room_for_window() { return std::nullopt; }

    // A texture the shell has loaded by name ("filmstrip", "logo", ...), as
    // an ImTextureID value, or 0 when the name is unknown.
    virtual std::uintptr_t texture(std::string_view name) = 0;
    // Decodes an image (PNG, or another format stb_image reads) into a
    // texture kept under `name` until the window closes, and returns it; the
    // texture already there when the name is taken; 0 when the image does not
    // decode (or, headless, when there is nothing to draw on).
    virtual std::uintptr_t load_texture(std::string_view name, std::span<const std::uint8_t> encoded) {
        (void)name;
        (void)encoded;
        return 0;
    }
};

class PluginEditor {
public:
    virtual ~PluginEditor() = default;

    // Any thread. The window's logical size and open flag, shared with the
    // parameter tree.
    virtual EditorWindowState& window_state() = 0;
    // The scale factor the window opens with, when the editor asks for one.
    virtual std::optional<float> initial_scale() const { return std::nullopt; }

    // Each time a window opens, after the shell made the editor's ImGui
    // context current.
    virtual void open(EditorFrameContext& frame) = 0;
    // Each frame of an open window, between ImGui::NewFrame and ImGui::Render,
    // with the editor's ImGui context current. `setter` reports every
    // parameter edit to the host.
    virtual void update(EditorFrameContext& frame, ParamSetter& setter) = 0;
    // The window closed. The editor and its state live on.
    virtual void closed() {}

    // A key, before ImGui sees it. True consumes it (ImGui never sees it).
    virtual bool key_event(const EditorKeyEvent& event) {
        (void)event;
        return false;
    }
    // Whether something on screen has moved since the last frame (data the
    // editor shows changed on another thread, an animation's time came), so
    // the shell draws a frame. Asked at every tick of the host's timer:
    // it must cost next to nothing.
    virtual bool animating() const { return false; }
};

}  // namespace varek
