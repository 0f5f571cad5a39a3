#pragma once
// An X11 window with an OpenGL context on its own connection to the X
// server: a child of a host's window (embedded editors) or a top-level
// window (the standalone program). OpenGL 3.3 core where the server offers
// it, else 3.0. The context is made current only around a frame, and the
// host's current context (if any) is put back afterwards.
//
// Threads: the GUI thread, for everything.

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>

namespace varek {

class GlxWindow {
public:
    struct Options {
        // The host window to live in; 0 makes a top-level window.
        ::Window parent = 0;
        std::uint32_t width = 0;  // framebuffer pixels
        std::uint32_t height = 0;
        std::string title;  // top-level windows
    };

    // Opens a connection to $DISPLAY, the window (not yet shown) and its
    // context. Null, with the reason in `error`, when any of it fails.
    static std::unique_ptr<GlxWindow> create(const Options& options, std::string& error);
    // Destroys the context and the window (unless the host destroyed it with
    // its own) and closes the connection.
    ~GlxWindow();
    GlxWindow(const GlxWindow&) = delete;
    GlxWindow& operator=(const GlxWindow&) = delete;

    Display* display() const { return display_; }
    ::Window window() const { return window_; }
    // The connection's descriptor, for the host's run loop.
    int connection_fd() const { return ConnectionNumber(display_); }
    bool core_profile() const { return core_profile_; }
    // The GLSL version line for ImGui's renderer ("#version 330 core").
    const char* glsl_version() const { return core_profile_ ? "#version 330 core" : "#version 130"; }

    // The window's size as the server last reported it (the size it was
    // made with, then each ConfigureNotify): what a frame draws to.
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    // Asks for another size; width() and height() follow once the server
    // reports it (note_size).
    void resize(std::uint32_t width, std::uint32_t height);
    void note_size(std::uint32_t width, std::uint32_t height);
    void show();
    void hide();
    bool shown() const { return shown_; }
    // The host destroyed our window with its own (DestroyNotify seen).
    void note_destroyed() { window_gone_ = true; }
    // True once the user asked a top-level window to close.
    bool is_close_request(const XEvent& event) const;

    // Makes the context current on the window, remembering the thread's
    // current context; restore_context puts that back.
    bool make_current();
    void restore_context();
    void swap_buffers();

    // Contexts of all windows alive in the process.
    static int live_contexts();

private:
    GlxWindow() = default;

    Display* display_ = nullptr;
    ::Window window_ = 0;
    Colormap colormap_ = 0;
    GLXContext context_ = nullptr;
    Atom delete_window_ = 0;
    bool core_profile_ = false;
    bool shown_ = false;
    bool window_gone_ = false;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;

    Display* previous_display_ = nullptr;
    GLXDrawable previous_draw_ = 0;
    GLXDrawable previous_read_ = 0;
    GLXContext previous_context_ = nullptr;
};

}  // namespace varek
