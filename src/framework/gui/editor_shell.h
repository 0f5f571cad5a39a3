#pragma once
// The window shell that shows one PluginEditor: an X11 window with a GL
// context (glx_window.h), the editor's own ImGui context, the ordered input
// queue, the clipboard, textures by name, the zoom with the fonts rebuilt
// between frames, and a read-back of drawn frames. The CLAP and VST3
// wrappers embed it in the host's window and drive it from the host's run
// loop; the standalone program opens it top-level and polls it.
//
// A frame is drawn only when someone can see the window (it and every window
// it sits in are mapped, and it is not wholly covered: x11_visibility.h) and
// input arrived, a repaint was asked for, the window was exposed or resized,
// or the editor says something moves; an idle or hidden window costs next to
// nothing, and one that shows again draws at once. Frames for a repaint or
// something moving take at most half of the GUI thread: after such a frame
// the next one waits as long as the last one took, so a slow renderer (a
// software one) leaves the host's own work on that thread its turn (a GTK
// host resizes and repaints its widgets only when its timers let it idle).
//
// A frame draws to the size the X server last reported for the window,
// which is where the server delivers the pointer: a resize asked of the
// window takes effect when the server (or a host window that redirects it)
// carries it out.
//
// A frame never starts inside a frame. Hosts call back inside our calls (a
// VST3 resizeView answered with onSize at once, a CLAP request_resize with
// set_size, a parameter edit answered with anything), so what the editor asks
// of the host during a frame is sent once the frame has ended, and what the
// host asks of the shell during a frame only records: sizes and scale are
// kept at once, the window follows, and a close happens, after the frame.
//
// Threads: the GUI thread (the host's, or the standalone program's main
// thread) for everything; request_repaint from any thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/gui/glyph_grid.h"
#include "framework/gui/plugin_editor.h"
#include "framework/gui/rgba_image.h"
#include "framework/gui/shell_input.h"
#include "framework/gui/texture_store.h"

struct ImFontAtlas;
struct ImGuiContext;

namespace varek {

class DrawDataRebaser;
class GlxWindow;
class X11InputReader;
class X11Clipboard;
class X11Visibility;

// The size of a window in framebuffer pixels.
struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

// Any thread. `requested` (framebuffer pixels) brought within the window
// state's smallest and largest logical size at `host_scale`.
PixelSize adjust_window_size(PixelSize requested, double host_scale);

// What a hosting wrapper does for the shell.
struct EditorShellHost {
    // Ask the host for a window of this many framebuffer pixels. True when
    // the host took the request; the wrapper resizes the shell when the host
    // does (or at once, where the format leaves that to the plug-in).
    // Empty: the shell resizes its own (top-level) window. Never called
    // during a frame, so the host may answer inside the call.
    std::function<bool(PixelSize)> request_resize;
};

class EditorShell final : public EditorFrameContext {
public:
    // `editor` and `setter` outlive the shell.
    EditorShell(PluginEditor& editor, ParamSetter& setter, EditorShellHost host = {});
    ~EditorShell() override;
    EditorShell(const EditorShell&) = delete;
    EditorShell& operator=(const EditorShell&) = delete;

    // ---- the host's side ----
    // The host's scale of logical to framebuffer pixels (HiDPI); the
    // editor's initial scale until the host gives one. Resizes an open
    // window to match.
    void set_host_scale(double scale);
    double host_scale() const { return host_scale_; }
    // The window's size: the window state's logical size × the host scale.
    PixelSize framebuffer_size() const;
    // The host made the window this size: the window follows and the window
    // state keeps the logical size.
    void set_framebuffer_size(PixelSize size);
    // Sizes the host has given (set_framebuffer_size calls) so far: a
    // wrapper sees whether the host answered a request inside it.
    std::uint64_t host_sizes() const { return host_sizes_; }

    // Opens the window inside the host's X11 window `parent`, or top-level;
    // false with the reason in `error`. Opening an open shell closes it first.
    // Refused during a frame.
    bool open_embedded(unsigned long parent, std::string& error);
    bool open_top_level(std::string_view title, std::string& error);
    // Closes the window and everything of it; the editor lives on. During a
    // frame the window closes as the frame ends.
    void close();
    bool is_open() const { return window_ != nullptr; }
    void show();
    void hide();
    // The X connection's descriptor while open, else -1.
    int connection_fd() const;

    // Driving. With a host timer the timer draws and the descriptor only
    // reads; without one, the descriptor draws too.
    void set_timer_driven(bool driven) { timer_driven_ = driven; }
    // Reads every waiting X event; draws a frame when one is due.
    void on_timer();
    void on_fd();
    // A host that offers neither timer nor descriptor calls into the editor
    // now and then (size, show...): the window catches up then. With a
    // timer it only reads X events: a frame inside a host's call could ask
    // the host for a size in the middle of its own size negotiation.
    void on_host_call();
    // The standalone program's loop step: waits up to `timeout` for X
    // events, then runs as on_timer. False once the user closed the window.
    bool poll_once(std::chrono::milliseconds timeout);
    bool close_requested() const { return close_requested_; }
    // Whether a frame (or the editor's open or close) is running now: the
    // driving calls above return at once then, and the rest only record.
    bool in_frame() const { return in_frame_; }

    // ---- tests and the gallery ----
    // Input as if it came from the X server (framebuffer pixels).
    void queue_input(ShellInput event);
    // Draws a frame now, whatever is due, and reads it back.
    RgbaImage capture_frame();
    // Draws a frame now, whatever is due, without reading it back: the
    // frames a test runs to let the editor settle before it looks.
    void draw_frame();
    // Glyphs of the last captured frame that drew a font's fallback glyph
    // (text with a character the atlas lacks).
    std::size_t captured_fallback_glyphs() const { return captured_fallback_glyphs_; }
    // Glyphs of the last captured frame drawn scaled or off the pixel grid:
    // text of a size the atlas has no bake of.
    const std::vector<OffGridGlyph>& captured_off_grid_glyphs() const { return captured_off_grid_glyphs_; }
    // Frames run through the editor (drawn or not) since the shell was made.
    std::uint64_t frames() const { return frames_; }
    // Before this time a repaint or an animation draws no frame.
    std::chrono::steady_clock::time_point paced_until() const { return paced_until_; }
    float pixels_per_point() const { return float(zoom_ * host_scale_); }
    // GL contexts of all windows alive in the process.
    static int live_gl_contexts();
    // Whether someone can see the open window, as last reported.
    bool visible() const;
    // The X11 id of the open window, else 0.
    unsigned long x11_window() const;

    // ---- EditorFrameContext (GUI thread, inside a frame) ----
    float logical_width() const override;
    float logical_height() const override;
    float zoom() const override { return float(zoom_); }
    void request_repaint() override { repaint_requested_.store(true, std::memory_order_relaxed); }
    bool request_resize(std::uint32_t logical_width, std::uint32_t logical_height) override;
    void set_zoom(float zoom) override;
    std::uintptr_t texture(std::string_view name) override { return textures_.find(name); }
    std::uintptr_t load_texture(std::string_view name, std::span<const std::uint8_t> encoded) override;
    // Asked of the X server at most once a second, and again after the
    // window (or a window around it) moved or changed size.
    std::optional<WindowRoom> room_for_window() override;

private:
    bool open(unsigned long parent, std::string_view title, std::string& error);
    void read_x_events();
    bool frame_due() const;
    void run_frames();
    void run_frame(bool render, RgbaImage* capture);
    // What the frame that just ended left for the host and the window:
    // a close, the window's size, the editor's resize request.
    void finish_frame();
    // The window follows `size` (framebuffer pixels), after the frame when
    // one runs.
    void resize_window(PixelSize size);
    bool send_resize_request(PixelSize size);
    // Rebuilds the font atlas when the pixels per point changed; true if it did.
    bool rebuild_fonts();
    // Hands the atlas to the renderer's texture (GL context current).
    void upload_fonts();
    void apply_zoom();
    PixelSize logical_to_framebuffer(std::uint32_t width, std::uint32_t height) const;

    PluginEditor& editor_;
    ParamSetter& setter_;
    EditorShellHost host_;

    std::unique_ptr<GlxWindow> window_;
    std::unique_ptr<X11InputReader> input_reader_;
    std::unique_ptr<X11Clipboard> clipboard_;
    std::unique_ptr<X11Visibility> visibility_;
    ImGuiContext* imgui_ = nullptr;
    // Kept across windows: a window opens without rasterising the fonts again.
    std::unique_ptr<ImFontAtlas> fonts_;
    TextureStore textures_;
    // Made where the renderer cannot draw from a vertex offset (OpenGL
    // below 3.2).
    std::unique_ptr<DrawDataRebaser> rebaser_;
    ShellInputQueue input_;
    std::vector<ShellInput> frame_input_;

    double host_scale_ = 1.0;
    double zoom_ = 1.0;
    double pending_zoom_ = 1.0;
    float fonts_pixels_per_point_ = 0.f;
    bool timer_driven_ = false;
    bool exposed_ = false;
    bool close_requested_ = false;
    int settle_frames_ = 0;
    bool in_frame_ = false;
    // Left by a frame for its end.
    bool close_after_frame_ = false;
    std::optional<PixelSize> window_size_after_frame_;
    std::optional<PixelSize> resize_request_after_frame_;
    std::atomic<bool> repaint_requested_{false};
    std::chrono::steady_clock::time_point last_frame_{};
    // No frame for a repaint or an animation before this time.
    std::chrono::steady_clock::time_point paced_until_{};
    // The logical size the host last gave (or the window opened with).
    std::uint32_t host_width_ = 0;
    std::uint32_t host_height_ = 0;
    std::uint64_t host_sizes_ = 0;
    std::uint64_t frames_ = 0;
    std::size_t captured_fallback_glyphs_ = 0;
    std::vector<OffGridGlyph> captured_off_grid_glyphs_;
    // The last answer of room_for_window, when and whether it still holds.
    std::optional<WindowRoom> room_;
    std::chrono::steady_clock::time_point room_asked_{};
    bool room_stale_ = true;
};

}  // namespace varek
