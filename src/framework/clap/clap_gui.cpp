/*
 * Connects the host-facing CLAP gui, timer-support and posix-fd-support records to a ClapGui,
 * which wraps an EditorShell and the host's matching extensions. Each record entry finds the
 * instance's ClapGui from the plugin pointer and forwards to it, and answers a fallback when the
 * instance has no gui. create fetches the host's extensions, builds the shell once and registers a
 * repeating timer. set_parent opens the embedded X11 window and registers its connection
 * descriptor. destroy undoes both registrations and closes the window but keeps the shell, and
 * every size the host sets or the editor requests passes through adjust_window_size with the
 * shell's host scale.
 */
#include "framework/clap/clap_gui.h"

#include <cstring>
#include <string>

#include "framework/clap/clap_instance.h"

namespace varek {

namespace {

// Returns null when the instance was built without an editor, and gui_call turns that into its
// fallback.
ClapGui* gui_of(const clap_plugin_t* plugin) {
    return ClapInstance::from(plugin).gui();
}

// Runs f on the instance's ClapGui inside guarded_host_call, labelled with `where`. When no
// ClapGui exists, f is skipped and `fallback` is returned. Calls that return nothing pass an int
// fallback of 0 and discard it.
template <class R, class F>
R gui_call(const char* where, const clap_plugin_t* plugin, R fallback, F&& f) {
    return guarded_host_call(where, fallback, [&] {
        ClapGui* gui = gui_of(plugin);
        return gui != nullptr ? f(*gui) : fallback;
    });
}

const clap_plugin_gui_t GUI = {
    [](const clap_plugin_t* p, const char* api, bool floating) {
        return gui_call("gui.is_api_supported", p, false,
                        [&](ClapGui& gui) { return gui.is_api_supported(api, floating); });
    },
    [](const clap_plugin_t*, const char** api, bool* floating) {
        // Only an embedded X11 window is preferred, which matches the one combination
        // is_api_supported accepts.
        if (api == nullptr || floating == nullptr) return false;
        *api = CLAP_WINDOW_API_X11;
        *floating = false;
        return true;
    },
    [](const clap_plugin_t* p, const char* api, bool floating) {
        return gui_call("gui.create", p, false, [&](ClapGui& gui) { return gui.create(api, floating); });
    },
    [](const clap_plugin_t* p) {
        // The 0 is there only because gui_call needs a value type to return.
        gui_call("gui.destroy", p, 0, [&](ClapGui& gui) {
            gui.destroy();
            return 0;
        });
    },
    [](const clap_plugin_t* p, double scale) {
        return gui_call("gui.set_scale", p, false, [&](ClapGui& gui) { return gui.set_scale(scale); });
    },
    [](const clap_plugin_t* p, std::uint32_t* width, std::uint32_t* height) {
        // A null out-pointer answers false before gui_call runs, because `&&` stops first, so
        // get_size never writes through null.
        return width != nullptr && height != nullptr && gui_call("gui.get_size", p, false, [&](ClapGui& gui) {
                   return gui.get_size(*width, *height);
               });
    },
    [](const clap_plugin_t*) { return true; },
    [](const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
        if (hints == nullptr) return false;
        // Both axes resize freely with no fixed ratio, and the host learns the allowed sizes by
        // calling adjust_size with candidates.
        hints->can_resize_horizontally = true;
        hints->can_resize_vertically = true;
        hints->preserve_aspect_ratio = false;
        hints->aspect_ratio_width = 0;
        hints->aspect_ratio_height = 0;
        return true;
    },
    [](const clap_plugin_t* p, std::uint32_t* width, std::uint32_t* height) {
        return width != nullptr && height != nullptr &&
               gui_call("gui.adjust_size", p, false,
                        [&](ClapGui& gui) { return gui.adjust_size(*width, *height); });
    },
    [](const clap_plugin_t* p, std::uint32_t width, std::uint32_t height) {
        return gui_call("gui.set_size", p, false, [&](ClapGui& gui) { return gui.set_size(width, height); });
    },
    [](const clap_plugin_t* p, const clap_window_t* window) {
        return gui_call("gui.set_parent", p, false, [&](ClapGui& gui) { return gui.set_parent(window); });
    },
    // Floating windows are not offered, so there is nothing to be transient for.
    [](const clap_plugin_t*, const clap_window_t*) { return false; },
    [](const clap_plugin_t*, const char*) {},
    [](const clap_plugin_t* p) {
        return gui_call("gui.show", p, false, [&](ClapGui& gui) { return gui.show(); });
    },
    [](const clap_plugin_t* p) {
        return gui_call("gui.hide", p, false, [&](ClapGui& gui) { return gui.hide(); });
    },
};

const clap_plugin_timer_support_t TIMER = {
    [](const clap_plugin_t* p, clap_id timer) {
        // Timer ticks are forwarded whatever their id, and ClapGui::on_timer ignores ids other
        // than its own.
        gui_call("timer_support.on_timer", p, 0, [&](ClapGui& gui) {
            gui.on_timer(timer);
            return 0;
        });
    },
};

const clap_plugin_posix_fd_support_t FD = {
    [](const clap_plugin_t* p, int fd, clap_posix_fd_flags_t flags) {
        // Descriptor events are forwarded the same way, and on_fd acts only on the descriptor it
        // registered.
        gui_call("posix_fd_support.on_fd", p, 0, [&](ClapGui& gui) {
            gui.on_fd(fd, flags);
            return 0;
        });
    },
};

}  // namespace

// The records are static and shared by every instance, and the plugin pointer passed to each entry
// selects the instance.
const clap_plugin_gui_t* ClapGui::gui_extension() {
    return &GUI;
}
const clap_plugin_timer_support_t* ClapGui::timer_extension() {
    return &TIMER;
}
const clap_plugin_posix_fd_support_t* ClapGui::fd_extension() {
    return &FD;
}

ClapGui::ClapGui(const clap_host_t* host, PluginEditor& editor, ParamSetter& setter,
                 std::function<void(LogLevel, std::string_view)> log)
    : host_(host), editor_(editor), setter_(setter), log_(std::move(log)) {}

// destroy unregisters the timer and descriptor and closes the window before the shell is freed, so
// no host registration outlives the shell.
ClapGui::~ClapGui() {
    destroy();
    shell_.reset();
}

bool ClapGui::is_api_supported(const char* api, bool is_floating) const {
    // Accepts only the X11 api, non-floating. A null api is refused before strcmp can read it.
    return api != nullptr && std::strcmp(api, CLAP_WINDOW_API_X11) == 0 && !is_floating;
}

bool ClapGui::create(const char* api, bool is_floating) {
    if (!is_api_supported(api, is_floating)) return false;
    // A second create without a destroy first tears down the earlier window and registrations, so
    // a timer is never registered twice.
    destroy();
    // The host extensions are looked up on each create. Any of them may come back null, and each
    // later use checks it.
    if (host_ != nullptr && host_->get_extension != nullptr) {
        host_gui_ = static_cast<const clap_host_gui_t*>(host_->get_extension(host_, CLAP_EXT_GUI));
        host_timer_ = static_cast<const clap_host_timer_support_t*>(
            host_->get_extension(host_, CLAP_EXT_TIMER_SUPPORT));
        host_fd_ = static_cast<const clap_host_posix_fd_support_t*>(
            host_->get_extension(host_, CLAP_EXT_POSIX_FD_SUPPORT));
    }
    // The shell outlives its windows (its fonts stay ready for the next).
    if (shell_ == nullptr) {
        EditorShellHost shell_host;
        // The shell calls back through this lambda to ask the host for a new size. It captures
        // `this`, so the destructor resets shell_ before ClapGui goes away.
        shell_host.request_resize = [this](PixelSize size) { return request_resize(size); };
        shell_ = std::make_unique<EditorShell>(editor_, setter_, std::move(shell_host));
    }
    created_ = true;

    // For example, if register_timer returns true but leaves timer at CLAP_INVALID_ID, no timer is
    // kept and the warning is logged.
    clap_id timer = CLAP_INVALID_ID;
    if (host_timer_ != nullptr && host_timer_->register_timer != nullptr &&
        host_timer_->register_timer(host_, TIMER_PERIOD_MS, &timer) && timer != CLAP_INVALID_ID) {
        timer_ = timer;
    } else {
        log_(LogLevel::Warning,
             "the host offers no timer (clap.timer-support): the editor draws only when the host calls into "
             "it");
    }
    // Tells the shell whether frames will arrive through on_timer or must be drawn during host
    // calls.
    shell_->set_timer_driven(timer_.has_value());
    return true;
}

void ClapGui::unregister_fd() {
    if (registered_fd_ >= 0 && host_fd_ != nullptr && host_fd_->unregister_fd != nullptr)
        host_fd_->unregister_fd(host_, registered_fd_);
    // Reset even when nothing was unregistered, so a later on_fd carrying a stale descriptor is
    // ignored.
    registered_fd_ = -1;
}

void ClapGui::destroy() {
    // Makes destroy idempotent. The destructor and create both call it, and only the first call
    // after a create does any work.
    if (!created_) return;
    created_ = false;
    unregister_fd();
    if (timer_ && host_timer_ != nullptr && host_timer_->unregister_timer != nullptr)
        host_timer_->unregister_timer(host_, *timer_);
    timer_.reset();
    // Only the window closes here; shell_ is kept for the next create.
    shell_->close();
}

bool ClapGui::set_scale(double scale) {
    // `!(scale > 0.0)` also rejects NaN, which fails every comparison, so 0.0, -1.0 and NaN all
    // return false.
    if (!created_ || !(scale > 0.0)) return false;
    shell_->set_host_scale(scale);
    return true;
}

bool ClapGui::get_size(std::uint32_t& width, std::uint32_t& height) {
    if (!created_) return false;
    // The shell catches up on pending work before its framebuffer size is read and reported.
    shell_->on_host_call();
    const PixelSize size = shell_->framebuffer_size();
    width = size.width;
    height = size.height;
    return true;
}

bool ClapGui::adjust_size(std::uint32_t& width, std::uint32_t& height) {
    // Works before create too, with a scale of 1.0. It always answers true and overwrites width
    // and height with adjust_window_size's result.
    const PixelSize size = adjust_window_size({width, height}, created_ ? shell_->host_scale() : 1.0);
    width = size.width;
    height = size.height;
    return true;
}

bool ClapGui::set_size(std::uint32_t width, std::uint32_t height) {
    if (!created_) return false;
    // The host's size is adjusted the same way adjust_size does it, so a size outside the editor's
    // limits is corrected rather than refused.
    shell_->set_framebuffer_size(adjust_window_size({width, height}, shell_->host_scale()));
    shell_->on_host_call();
    return true;
}

bool ClapGui::set_parent(const clap_window_t* window) {
    if (!created_ || window == nullptr || window->api == nullptr ||
        std::strcmp(window->api, CLAP_WINDOW_API_X11) != 0) {
        return false;
    }
    // Drops any descriptor from an earlier parent before the shell opens a new connection.
    unregister_fd();
    std::string error;
    if (!shell_->open_embedded(window->x11, error)) {
        log_(LogLevel::Error, "the editor's window could not open: " + error);
        return false;
    }
    // The X connection's descriptor is handed to the host for read and error readiness, so events
    // arrive through on_fd.
    const int fd = shell_->connection_fd();
    if (host_fd_ != nullptr && host_fd_->register_fd != nullptr &&
        host_fd_->register_fd(host_, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR)) {
        registered_fd_ = fd;
    } else if (!timer_) {
        log_(
            LogLevel::Warning,
            "the host offers neither timer nor descriptor support: the editor draws only when the host calls "
            "into it");
    }
    return true;
}

bool ClapGui::show() {
    if (!created_ || !shell_->is_open()) return false;
    shell_->show();
    shell_->on_host_call();
    return true;
}

bool ClapGui::hide() {
    if (!created_ || !shell_->is_open()) return false;
    shell_->hide();
    return true;
}

void ClapGui::on_timer(clap_id timer) {
    // `timer_ == timer` compares the optional with the id, so it is false while no timer is
    // registered.
    if (created_ && timer_ == timer) shell_->on_timer();
}

void ClapGui::on_fd(int fd, clap_posix_fd_flags_t) {
    if (created_ && fd == registered_fd_) shell_->on_fd();
}

bool ClapGui::request_resize(PixelSize size) {
    if (host_gui_ == nullptr || host_gui_->request_resize == nullptr) return false;
    // The editor's requested size is adjusted and scaled like a host size before it is sent.
    size = adjust_window_size(size, shell_->host_scale());
    // Snapshot taken before the request, so the comparison below can tell whether set_size ran
    // during it.
    const std::uint64_t sizes = shell_->host_sizes();
    if (!host_gui_->request_resize(host_, size.width, size.height)) return false;
    // The host may or may not call set_size after agreeing: resize now,
    // unless it already answered inside the request (its size stands).
    if (shell_->host_sizes() == sizes) shell_->set_framebuffer_size(size);
    return true;
}

}  // namespace varek
