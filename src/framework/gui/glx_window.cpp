/*
 * Opens a private X connection, picks a double-buffered true-colour framebuffer configuration,
 * makes the window as a child of the host's window or as a top-level one, and gives it an OpenGL
 * context. The context is tried as 3.3 core first, then as 3.0, and as a legacy context only when
 * the ARB creation call is absent. `create` turns vsync off by making the context current briefly
 * and then handing it back. After that, each frame must call `make_current` and `restore_context`
 * as a pair, so the host's own context survives. A process-wide atomic counts the contexts that
 * are alive.
 */
#include "framework/gui/glx_window.h"

#include <X11/Xutil.h>

#include <atomic>
#include <cstring>

#include "framework/gui/x11_errors.h"

namespace varek {

namespace {

// Incremented in `create` once a context exists and decremented in the destructor only when
// `context_` is non-null, so the two stay balanced; being atomic, it can be read without a lock.
std::atomic<int> g_live_contexts{0};

// From GLX_ARB_create_context and GLX_ARB_create_context_profile.
constexpr int CONTEXT_MAJOR_VERSION = 0x2091;
constexpr int CONTEXT_MINOR_VERSION = 0x2092;
constexpr int CONTEXT_PROFILE_MASK = 0x9126;
constexpr int CONTEXT_CORE_PROFILE_BIT = 0x00000001;

using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesa = int (*)(unsigned);

bool has_extension(Display* display, int screen, const char* name) {
    const char* list = glXQueryExtensionsString(display, screen);
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    // Only whole space-separated names count. For example, a list holding
    // "GLX_EXT_swap_control_tear" matches "GLX_EXT_swap_control" as a substring, but the character
    // after it is '_' rather than ' ' or '\0', so the search moves on.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// A double-buffered true-colour configuration with a 24-bit visual (a
// 32-bit one would make compositors blend the editor with what lies below).
bool choose_config(Display* display, int screen, GLXFBConfig& chosen, XVisualInfo*& visual) {
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_X_VISUAL_TYPE,
                              GLX_TRUE_COLOR,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DOUBLEBUFFER,
                              True,
                              None};
    int count = 0;
    // The configurations come back in GLX's own order of preference. The loop takes the first one
    // with a 24-bit visual and frees every other visual it fetched.
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    if (configs == nullptr) return false;
    visual = nullptr;
    for (int i = 0; i < count && visual == nullptr; ++i) {
        XVisualInfo* candidate = glXGetVisualFromFBConfig(display, configs[i]);
        if (candidate == nullptr) continue;
        if (candidate->depth == 24) {
            chosen = configs[i];
            visual = candidate;
        } else {
            XFree(candidate);
        }
    }
    // When no 24-bit visual exists, for example only 32-bit ones, the first configuration is used
    // anyway so that a window can still be made.
    if (visual == nullptr && count > 0) {
        chosen = configs[0];
        visual = glXGetVisualFromFBConfig(display, configs[0]);
    }
    XFree(configs);
    return visual != nullptr;
}

// If the ARB creation call exists but both the 3.3 and 3.0 attempts fail, this returns nullptr
// without trying `glXCreateNewContext`.
GLXContext create_context(Display* display, int screen, GLXFBConfig config, bool& core) {
    core = false;
    auto create = reinterpret_cast<CreateContextAttribs>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    if (create != nullptr && has_extension(display, screen, "GLX_ARB_create_context")) {
        if (has_extension(display, screen, "GLX_ARB_create_context_profile")) {
            const int attributes[] = {
                CONTEXT_MAJOR_VERSION,    3,   CONTEXT_MINOR_VERSION, 3, CONTEXT_PROFILE_MASK,
                CONTEXT_CORE_PROFILE_BIT, None};
            // A context is kept only if no X error was counted during the call; a non-null context
            // that came with an error is destroyed.
            const std::uint64_t before = x11_error_count(display);
            GLXContext context = create(display, config, nullptr, True, attributes);
            if (context != nullptr && x11_error_count(display) == before) {
                core = true;
                return context;
            }
            if (context != nullptr) glXDestroyContext(display, context);
        }
        const int attributes[] = {CONTEXT_MAJOR_VERSION, 3, CONTEXT_MINOR_VERSION, 0, None};
        const std::uint64_t before = x11_error_count(display);
        GLXContext context = create(display, config, nullptr, True, attributes);
        if (context != nullptr && x11_error_count(display) == before) return context;
        if (context != nullptr) glXDestroyContext(display, context);
        return nullptr;
    }
    return glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
}

}  // namespace

int GlxWindow::live_contexts() {
    return g_live_contexts.load();
}

std::unique_ptr<GlxWindow> GlxWindow::create(const Options& options, std::string& error) {
    // Held in a unique_ptr so that every early return runs the destructor, which frees whatever
    // had been made by then; the destructor returns at once if the display never opened.
    std::unique_ptr<GlxWindow> window(new GlxWindow);
    window->display_ = XOpenDisplay(nullptr);
    if (window->display_ == nullptr) {
        error = "cannot open the X display";
        return nullptr;
    }
    Display* display = window->display_;
    // Registered before the first request whose errors are counted below; the destructor releases
    // it just before closing the display.
    adopt_x11_errors(display);
    const int screen = DefaultScreen(display);
    int glx_major = 0, glx_minor = 0;
    // GLX 1.3 is required because `glXChooseFBConfig`, `glXCreateNewContext` and
    // `glXMakeContextCurrent` first appear in it.
    if (!glXQueryVersion(display, &glx_major, &glx_minor) || glx_major < 1 ||
        (glx_major == 1 && glx_minor < 3)) {
        error = "the X server offers no GLX 1.3";
        return nullptr;
    }
    GLXFBConfig config{};
    XVisualInfo* visual = nullptr;
    if (!choose_config(display, screen, config, visual)) {
        error = "the X server offers no double-buffered true-colour OpenGL visual";
        return nullptr;
    }

    // X rejects a zero width or height when creating a window, so 0 becomes 1.
    window->width_ = options.width > 0 ? options.width : 1;
    window->height_ = options.height > 0 ? options.height : 1;
    const ::Window root = RootWindow(display, screen);
    const ::Window parent = options.parent != 0 ? options.parent : root;
    // The count spans both the colormap and the window requests, so a bad parent id shows up as a
    // difference after `XCreateWindow`.
    const std::uint64_t errors_before = x11_error_count(display);
    window->colormap_ = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = window->colormap_;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    // `StructureNotifyMask` delivers the ConfigureNotify and DestroyNotify events that the caller
    // passes on to `note_size` and `note_destroyed`.
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | FocusChangeMask | VisibilityChangeMask;
    window->window_ =
        XCreateWindow(display, parent, 0, 0, window->width_, window->height_, 0, visual->depth, InputOutput,
                      visual->visual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    XFree(visual);
    if (x11_error_count(display) != errors_before) {
        // Most likely the host's window id is not a window.
        window->window_gone_ = true;
        // The `window_gone_` flag set above keeps the destructor from destroying a window id that
        // may not exist, while the colormap is still freed.
        error = "the editor's window could not be made in the host's window";
        return nullptr;
    }
    // An embedded window keeps `delete_window_` at 0, so `is_close_request` is false for every
    // event it receives.
    if (options.parent == 0) {
        XStoreName(display, window->window_, options.title.c_str());
        window->delete_window_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window->window_, &window->delete_window_, 1);
    }

    window->context_ = create_context(display, screen, config, window->core_profile_);
    if (window->context_ == nullptr) {
        error = "the X server offers no OpenGL 3.0 context";
        return nullptr;
    }
    ++g_live_contexts;
    // Never wait for the screen's refresh in a swap: the host's GUI thread
    // is shared with every other window of the host.
    if (window->make_current()) {
        if (auto ext = reinterpret_cast<SwapIntervalExt>(
                glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
            ext != nullptr && has_extension(display, screen, "GLX_EXT_swap_control")) {
            ext(display, window->window_, 0);
        } else if (auto mesa = reinterpret_cast<SwapIntervalMesa>(
                       glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
                   mesa != nullptr && has_extension(display, screen, "GLX_MESA_swap_control")) {
            mesa(0);
        }
        window->restore_context();
    }
    XFlush(display);
    return window;
}

GlxWindow::~GlxWindow() {
    if (display_ == nullptr) return;
    if (context_ != nullptr) {
        // The context is unbound first when it is current on this thread, before it is destroyed.
        if (glXGetCurrentContext() == context_) glXMakeCurrent(display_, None, nullptr);
        glXDestroyContext(display_, context_);
        --g_live_contexts;
    }
    if (window_ != 0 && !window_gone_) XDestroyWindow(display_, window_);
    if (colormap_ != 0) XFreeColormap(display_, colormap_);
    // Waits until the server has handled the destroy and free requests, so any errors they raise
    // are counted before the handler is released.
    XSync(display_, False);
    release_x11_errors(display_);
    XCloseDisplay(display_);
}

void GlxWindow::resize(std::uint32_t width, std::uint32_t height) {
    // Only asked: a host's window may redirect the request to the host
    // (a GtkSocket does), which sizes us when it gets to it, if ever. The
    // size stays what the server last reported until it reports another.
    XResizeWindow(display_, window_, width > 0 ? width : 1, height > 0 ? height : 1);
    // Sends the request now instead of leaving it in Xlib's output buffer.
    XFlush(display_);
}

void GlxWindow::note_size(std::uint32_t width, std::uint32_t height) {
    // Clamps 0 to 1, the same way `create` does, so `width()` and `height()` are never 0.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void GlxWindow::show() {
    XMapRaised(display_, window_);
    XFlush(display_);
    shown_ = true;
}

void GlxWindow::hide() {
    XUnmapWindow(display_, window_);
    XFlush(display_);
    shown_ = false;
}

bool GlxWindow::is_close_request(const XEvent& event) const {
    // For a WM_PROTOCOLS message, the first long of the data holds the protocol atom; only
    // WM_DELETE_WINDOW counts as a close request.
    return delete_window_ != 0 && event.type == ClientMessage &&
           Atom(event.xclient.data.l[0]) == delete_window_;
}

bool GlxWindow::make_current() {
    // All four parts of the thread's current state are saved, including the read drawable, so that
    // `restore_context` can rebind exactly. Each call overwrites the saved state, so a nested
    // `make_current` would record this window's own context as the one to restore.
    previous_display_ = glXGetCurrentDisplay();
    previous_context_ = glXGetCurrentContext();
    previous_draw_ = glXGetCurrentDrawable();
    previous_read_ = glXGetCurrentReadDrawable();
    return glXMakeCurrent(display_, window_, context_) == True;
}

void GlxWindow::restore_context() {
    // With nothing saved, this unbinds instead of leaving this window's context current. It then
    // clears the saved state, so a second call also unbinds.
    if (previous_context_ != nullptr && previous_display_ != nullptr) {
        glXMakeContextCurrent(previous_display_, previous_draw_, previous_read_, previous_context_);
    } else {
        glXMakeCurrent(display_, None, nullptr);
    }
    previous_display_ = nullptr;
    previous_context_ = nullptr;
}

void GlxWindow::swap_buffers() {
    // Does not wait for the screen's refresh wherever `create` managed to set the swap interval to
    // 0.
    glXSwapBuffers(display_, window_);
}

}  // namespace varek
