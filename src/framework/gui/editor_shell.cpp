#include "framework/gui/editor_shell.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/gui/draw_data_rebase.h"
#include "framework/gui/editor_fonts.h"
#include "framework/gui/editor_keys.h"
#include "framework/gui/glx_window.h"
#include "framework/gui/glyph_coverage.h"
#include "framework/gui/glyph_grid.h"
#include "framework/gui/imgui_input.h"
#include "framework/gui/x11_clipboard.h"
#include "framework/gui/x11_input.h"
#include "framework/gui/x11_screen.h"
#include "framework/gui/x11_visibility.h"
#include "framework/log.h"

namespace varek {

namespace {

// Bounds on the zoom and the host scale; outside them text and sizes stop
// making sense.
constexpr double MIN_SCALE = 0.1;
constexpr double MAX_SCALE = 8.0;
// Frames after input: ImGui shows hover and layout changes one frame late.
constexpr int SETTLE_FRAMES = 2;
// Input frames run in one tick at most (each press and release its own).
constexpr int MAX_FRAMES_PER_TICK = 16;
// How long an answer about the screen holds when nothing moved (a panel
// added, the desktop switched).
constexpr std::chrono::seconds SCREEN_ROOM_LIFE{1};

double sane_scale(double scale, double fallback) {
    return std::isfinite(scale) && scale > 0.0 ? std::clamp(scale, MIN_SCALE, MAX_SCALE) : fallback;
}

std::uint32_t scaled(std::uint32_t size, double scale) {
    const double value = std::round(double(size) * scale);
    return value < 1.0 ? 1u : (value > 65535.0 ? 65535u : std::uint32_t(value));
}

// Makes `context` the current ImGui context for a scope and puts the one
// before it back (another instance's, or none).
class CurrentImGui {
public:
    explicit CurrentImGui(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~CurrentImGui() { ImGui::SetCurrentContext(previous_); }
    CurrentImGui(const CurrentImGui&) = delete;
    CurrentImGui& operator=(const CurrentImGui&) = delete;

private:
    ImGuiContext* previous_;
};

// The window's GL context current for a scope.
class CurrentGl {
public:
    explicit CurrentGl(GlxWindow& window) : window_(window), ok_(window.make_current()) {}
    ~CurrentGl() { window_.restore_context(); }
    CurrentGl(const CurrentGl&) = delete;
    CurrentGl& operator=(const CurrentGl&) = delete;
    bool ok() const { return ok_; }

private:
    GlxWindow& window_;
    bool ok_;
};

// Marks a frame (or the editor's open or close) for its scope: host calls
// that arrive meanwhile only record what they ask.
class FrameScope {
public:
    explicit FrameScope(bool& in_frame) : in_frame_(in_frame) { in_frame_ = true; }
    ~FrameScope() { in_frame_ = false; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    bool& in_frame_;
};

}  // namespace

PixelSize adjust_window_size(PixelSize requested, double host_scale) {
    const double scale = sane_scale(host_scale, 1.0);
    auto fit = [&](std::uint32_t size, std::uint32_t low, std::uint32_t high) {
        return std::clamp(size, scaled(low, scale), scaled(high, scale));
    };
    return {fit(requested.width, EditorWindowState::MIN_WIDTH, EditorWindowState::MAX_WIDTH),
            fit(requested.height, EditorWindowState::MIN_HEIGHT, EditorWindowState::MAX_HEIGHT)};
}

int EditorShell::live_gl_contexts() {
    return GlxWindow::live_contexts();
}

EditorShell::EditorShell(PluginEditor& editor, ParamSetter& setter, EditorShellHost host)
    : editor_(editor), setter_(setter), host_(std::move(host)) {
    host_scale_ = sane_scale(double(editor_.initial_scale().value_or(1.f)), 1.0);
}

EditorShell::~EditorShell() {
    close();
}

PixelSize EditorShell::logical_to_framebuffer(std::uint32_t width, std::uint32_t height) const {
    return {scaled(width, host_scale_), scaled(height, host_scale_)};
}

PixelSize EditorShell::framebuffer_size() const {
    const auto& state = editor_.window_state();
    return logical_to_framebuffer(state.width.load(), state.height.load());
}

void EditorShell::set_host_scale(double scale) {
    const double sane = sane_scale(scale, host_scale_);
    if (sane == host_scale_) return;
    host_scale_ = sane;
    room_stale_ = true;
    resize_window(framebuffer_size());
}

void EditorShell::set_framebuffer_size(PixelSize size) {
    size.width = std::max<std::uint32_t>(size.width, 1);
    size.height = std::max<std::uint32_t>(size.height, 1);
    auto& state = editor_.window_state();
    host_width_ = scaled(size.width, 1.0 / host_scale_);
    host_height_ = scaled(size.height, 1.0 / host_scale_);
    ++host_sizes_;
    state.width.store(host_width_);
    state.height.store(host_height_);
    resize_window(size);
}

void EditorShell::resize_window(PixelSize size) {
    if (window_ == nullptr) return;
    if (in_frame_) {
        // The frame draws at the size it began with.
        window_size_after_frame_ = size;
        return;
    }
    if (window_->width() != size.width || window_->height() != size.height) {
        window_->resize(size.width, size.height);
        request_repaint();
    }
}

bool EditorShell::open_embedded(unsigned long parent, std::string& error) {
    if (parent == 0) {
        error = "the host gave no window to open the editor in";
        return false;
    }
    return open(parent, {}, error);
}

bool EditorShell::open_top_level(std::string_view title, std::string& error) {
    return open(0, title, error);
}

bool EditorShell::open(unsigned long parent, std::string_view title, std::string& error) {
    if (in_frame_) {
        // The open window's context is in use further up this thread's stack.
        error = "the host asked for a new window during one of the editor's frames";
        return false;
    }
    close();
    GlxWindow::Options options;
    options.parent = parent;
    const PixelSize size = framebuffer_size();
    options.width = size.width;
    options.height = size.height;
    options.title = std::string(title);
    window_ = GlxWindow::create(options, error);
    if (window_ == nullptr) return false;
    input_reader_ = std::make_unique<X11InputReader>(window_->display(), window_->window());
    clipboard_ = std::make_unique<X11Clipboard>(window_->display(), window_->window());
    visibility_ = std::make_unique<X11Visibility>(window_->display(), window_->window());
    host_width_ = editor_.window_state().width.load();
    host_height_ = editor_.window_state().height.load();

    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (fonts_ == nullptr) fonts_ = std::make_unique<ImFontAtlas>();
    // Every window gets a fresh context (the GUI's memory starts anew), on
    // the fonts of the last one.
    imgui_ = ImGui::CreateContext(fonts_.get());
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    // A plug-in never writes into the host's folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "varek_x11";
    set_imgui_key_map(io);
    io.ClipboardUserData = this;
    io.SetClipboardTextFn = [](void* shell, const char* text) {
        static_cast<EditorShell*>(shell)->clipboard_->set_text(text != nullptr ? text : "");
    };
    io.GetClipboardTextFn = [](void* shell) {
        return static_cast<EditorShell*>(shell)->clipboard_->text().c_str();
    };
    bool ready = false;
    {
        CurrentGl gl(*window_);
        ready = gl.ok() && ImGui_ImplOpenGL3_Init(window_->glsl_version());
        if (ready) {
            // ImGui's indices are 16 bits wide: past 65,535 vertices a draw
            // list goes on from a vertex offset, or ImGui aborts. The GL
            // renderer draws from offsets on OpenGL 3.2 and later (and says
            // so); below that every frame's lists are rebased first.
            if ((io.BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset) == 0) {
                rebaser_ = std::make_unique<DrawDataRebaser>();
            }
            io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
            zoom_ = pending_zoom_ = 1.0;
            {
                FrameScope scope(in_frame_);
                editor_.open(*this);
            }
            zoom_ = pending_zoom_;
            rebuild_fonts();
            // Shaders and the font texture, from the atlas just made.
            ready = ImGui_ImplOpenGL3_CreateDeviceObjects();
            if (ready) upload_fonts();
        }
    }
    ImGui::SetCurrentContext(previous);
    if (!ready) {
        error = "OpenGL could not be set up for the editor";
        close();
        return false;
    }
    editor_.window_state().open.store(true);
    exposed_ = true;
    close_requested_ = false;
    settle_frames_ = SETTLE_FRAMES;
    last_frame_ = std::chrono::steady_clock::now();
    finish_frame();
    if (window_ == nullptr) {
        error = "the host closed the window as it opened";
        return false;
    }
    return true;
}

void EditorShell::close() {
    if (window_ == nullptr) return;
    if (in_frame_) {
        close_after_frame_ = true;
        return;
    }
    if (imgui_ != nullptr) {
        CurrentImGui current(imgui_);
        CurrentGl gl(*window_);
        {
            FrameScope scope(in_frame_);
            editor_.closed();
        }
        if (ImGui::GetIO().BackendRendererUserData != nullptr) ImGui_ImplOpenGL3_Shutdown();
        textures_.release_all();
        ImGui::DestroyContext(imgui_);
        // The atlas outlives the context; its texture went with the renderer.
        fonts_->SetTexID(nullptr);
        imgui_ = nullptr;
    }
    input_.clear();
    rebaser_.reset();
    visibility_.reset();
    clipboard_.reset();
    input_reader_.reset();
    window_.reset();
    editor_.window_state().open.store(false);
    // Nothing a frame of the closed window left is wanted any more.
    close_after_frame_ = false;
    room_stale_ = true;
    window_size_after_frame_.reset();
    resize_request_after_frame_.reset();
}

void EditorShell::show() {
    if (window_ == nullptr) return;
    window_->show();
    // Asked now rather than left to the MapNotify: a host without a timer
    // expects the window it just showed to draw in its next call.
    visibility_->refresh();
    exposed_ = true;
}

void EditorShell::hide() {
    if (window_ == nullptr) return;
    window_->hide();
    visibility_->refresh();
}

bool EditorShell::visible() const {
    return visibility_ != nullptr && visibility_->visible();
}

int EditorShell::connection_fd() const {
    return window_ != nullptr ? window_->connection_fd() : -1;
}

unsigned long EditorShell::x11_window() const {
    return window_ != nullptr ? window_->window() : 0;
}

void EditorShell::read_x_events() {
    if (window_ == nullptr) return;
    Display* display = window_->display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (clipboard_->handle(event)) continue;
        if (input_reader_->read(event, input_)) continue;
        const bool was_visible = visibility_->visible();
        // Shown again (the host mapped its window, or ours): draw at once.
        if (visibility_->read(event) && !was_visible && visibility_->visible()) exposed_ = true;
        switch (event.type) {
            case Expose:
                if (event.xexpose.count == 0) exposed_ = true;
                break;
            case ConfigureNotify:
                // Ours or a window around it moved: perhaps to another monitor.
                room_stale_ = true;
                if (event.xconfigure.window == window_->window()) {
                    window_->note_size(std::uint32_t(std::max(event.xconfigure.width, 1)),
                                       std::uint32_t(std::max(event.xconfigure.height, 1)));
                    exposed_ = true;
                }
                break;
            case MapNotify:
                exposed_ = true;
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == window_->window()) window_->note_destroyed();
                break;
            case ClientMessage:
                if (window_->is_close_request(event)) close_requested_ = true;
                break;
            default:
                break;
        }
    }
}

bool EditorShell::frame_due() const {
    // Nothing is drawn that no one can see; what was due stays due.
    if (!visible()) return false;
    if (!input_.empty() || settle_frames_ > 0 || exposed_ || pending_zoom_ != zoom_) return true;
    if (std::chrono::steady_clock::now() < paced_until_) return false;
    return repaint_requested_.load(std::memory_order_relaxed) || editor_.animating();
}

// A host that calls these during one of our frames (its own timer or
// descriptor served inside our call to it, an onSize answering a resize):
// the frame running decides, and the next call catches up.
void EditorShell::on_timer() {
    if (in_frame_) return;
    read_x_events();
    run_frames();
}

void EditorShell::on_fd() {
    if (in_frame_) return;
    read_x_events();
    if (!timer_driven_) run_frames();
}

void EditorShell::on_host_call() {
    if (in_frame_) return;
    read_x_events();
    if (!timer_driven_) run_frames();
}

bool EditorShell::poll_once(std::chrono::milliseconds timeout) {
    if (window_ == nullptr) return false;
    if (XPending(window_->display()) == 0) {
        pollfd descriptor{window_->connection_fd(), POLLIN, 0};
        poll(&descriptor, 1, int(std::max<std::int64_t>(timeout.count(), 0)));
    }
    on_timer();
    return !close_requested_;
}

void EditorShell::run_frames() {
    const auto start = std::chrono::steady_clock::now();
    bool ran = false;
    // The frames' own time again before the next paced one: the GUI thread
    // is half ours at most.
    auto pace = [&] {
        if (!ran) return;
        const auto end = std::chrono::steady_clock::now();
        paced_until_ = end + (end - start);
    };
    for (int i = 0; i < MAX_FRAMES_PER_TICK; ++i) {
        // The host may have closed the window, or drawn frames itself,
        // while the last frame's requests reached it.
        if (window_ == nullptr || in_frame_ || !frame_due()) return pace();
        // Only the last frame of a burst is drawn: the earlier ones exist to
        // hand ImGui one press or release at a time.
        input_.take_frame(frame_input_);
        const bool last = input_.empty() || i + 1 == MAX_FRAMES_PER_TICK;
        run_frame(last, nullptr);
        ran = true;
        finish_frame();
        if (last) return pace();
    }
    pace();
}

void EditorShell::finish_frame() {
    if (close_after_frame_) {
        close();
        return;
    }
    if (const auto size = std::exchange(window_size_after_frame_, std::nullopt)) resize_window(*size);
    // Last: the host may answer inside this call, with frames of its own.
    if (const auto size = std::exchange(resize_request_after_frame_, std::nullopt))
        send_resize_request(*size);
}

void EditorShell::queue_input(ShellInput event) {
    input_.push(std::move(event));
}

RgbaImage EditorShell::capture_frame() {
    RgbaImage image;
    if (window_ == nullptr || in_frame_) return image;
    read_x_events();
    input_.take_frame(frame_input_);
    run_frame(true, &image);
    finish_frame();
    return image;
}

void EditorShell::draw_frame() {
    if (window_ == nullptr || in_frame_) return;
    read_x_events();
    input_.take_frame(frame_input_);
    run_frame(true, nullptr);
    finish_frame();
}

bool EditorShell::rebuild_fonts() {
    const float pixels_per_point = this->pixels_per_point();
    ImGui::GetIO().FontGlobalScale = 1.f / pixels_per_point;
    if (pixels_per_point == fonts_pixels_per_point_) return false;
    build_editor_font_atlas(*fonts_, pixels_per_point);
    fonts_pixels_per_point_ = pixels_per_point;
    return true;
}

void EditorShell::upload_fonts() {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    // The texture holds the atlas now; the colour copy made for it can go
    // (the coverage stays for the next window).
    IM_FREE(fonts_->TexPixelsRGBA32);
    fonts_->TexPixelsRGBA32 = nullptr;
}

void EditorShell::apply_zoom() {
    zoom_ = pending_zoom_;
    if (rebuild_fonts()) upload_fonts();
}

void EditorShell::run_frame(bool render, RgbaImage* capture) {
    FrameScope scope(in_frame_);
    CurrentImGui current(imgui_);
    CurrentGl gl(*window_);
    if (!gl.ok()) {
        // A context that no longer goes current (the host destroyed our
        // window with its own): nothing can be drawn any more.
        exposed_ = false;
        settle_frames_ = 0;
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    apply_zoom();
    const float pixels_per_point = this->pixels_per_point();
    io.DisplaySize =
        ImVec2(float(window_->width()) / pixels_per_point, float(window_->height()) / pixels_per_point);
    io.DisplayFramebufferScale = ImVec2(pixels_per_point, pixels_per_point);
    const auto now = std::chrono::steady_clock::now();
    const float elapsed = std::chrono::duration<float>(now - last_frame_).count();
    io.DeltaTime = std::clamp(elapsed, 1e-4f, 0.25f);
    last_frame_ = now;

    const bool had_input = !frame_input_.empty();
    feed_imgui_input(io, frame_input_, pixels_per_point,
                     [&](const EditorKeyEvent& key) { return editor_.key_event(key); });
    frame_input_.clear();
    repaint_requested_.store(false, std::memory_order_relaxed);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    editor_.update(*this, setter_);
    ImGui::Render();
    ++frames_;
    settle_frames_ = had_input ? SETTLE_FRAMES : std::max(settle_frames_ - 1, 0);
    if (!render) return;

    glViewport(0, 0, GLsizei(window_->width()), GLsizei(window_->height()));
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImDrawData* draw_data = ImGui::GetDrawData();
    snap_glyphs_to_pixels(*draw_data, *fonts_, pixels_per_point);
    ImGui_ImplOpenGL3_RenderDrawData(rebaser_ != nullptr ? &rebaser_->rebase(*draw_data) : draw_data);
    if (capture != nullptr) {
        captured_fallback_glyphs_ = fallback_glyphs_drawn(*ImGui::GetDrawData(), *fonts_);
        captured_off_grid_glyphs_ = glyphs_off_grid(*ImGui::GetDrawData(), *fonts_, pixels_per_point);
        const int width = int(window_->width());
        const int height = int(window_->height());
        capture->width = width;
        capture->height = height;
        capture->pixels.resize(std::size_t(width) * std::size_t(height) * 4);
        std::vector<std::uint8_t> rows(capture->pixels.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // GL's rows run bottom to top.
        const std::size_t stride = std::size_t(width) * 4;
        for (int y = 0; y < height; ++y) {
            std::copy_n(rows.data() + std::size_t(height - 1 - y) * stride, stride,
                        capture->pixels.data() + std::size_t(y) * stride);
        }
    }
    window_->swap_buffers();
    exposed_ = false;
}

float EditorShell::logical_width() const {
    const float width = window_ != nullptr ? float(window_->width()) : float(framebuffer_size().width);
    return width / pixels_per_point();
}

float EditorShell::logical_height() const {
    const float height = window_ != nullptr ? float(window_->height()) : float(framebuffer_size().height);
    return height / pixels_per_point();
}

bool EditorShell::request_resize(std::uint32_t logical_width, std::uint32_t logical_height) {
    const PixelSize size = logical_to_framebuffer(std::max<std::uint32_t>(logical_width, 1),
                                                  std::max<std::uint32_t>(logical_height, 1));
    if (in_frame_) {
        // A host may answer with onSize or set_size inside the request, and
        // those draw: it goes out when the frame has ended.
        resize_request_after_frame_ = size;
        return true;
    }
    return send_resize_request(size);
}

bool EditorShell::send_resize_request(PixelSize size) {
    if (!host_.request_resize) {
        set_framebuffer_size(size);
        return true;
    }
    if (host_.request_resize(size)) return true;
    // Refused: the window stays at the host's last size, and so does what
    // the host is told when it asks (the editor wrote the size it wanted).
    if (window_ != nullptr && host_width_ > 0 && host_height_ > 0) {
        auto& state = editor_.window_state();
        state.width.store(host_width_);
        state.height.store(host_height_);
    }
    return false;
}

void EditorShell::set_zoom(float zoom) {
    const double sane = sane_scale(double(zoom), pending_zoom_);
    if (sane != pending_zoom_) pending_zoom_ = sane;
}

std::optional<WindowRoom> EditorShell::room_for_window() {
    if (window_ == nullptr) return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    if (room_stale_ || now - room_asked_ >= SCREEN_ROOM_LIFE) {
        const std::optional<ScreenFacts> facts = query_screen_facts(window_->display(), window_->window());
        room_ = facts ? std::optional(varek::room_for_window(*facts, host_scale_)) : std::nullopt;
        room_asked_ = now;
        room_stale_ = false;
    }
    return room_;
}

std::uintptr_t EditorShell::load_texture(std::string_view name, std::span<const std::uint8_t> encoded) {
    if (window_ == nullptr) return 0;
    return textures_.load(name, encoded);
}

}  // namespace varek
