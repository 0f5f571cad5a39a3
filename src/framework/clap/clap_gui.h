#pragma once
// The "clap.gui" extension of an instance that has an editor: an X11 window
// embedded in the host's (no floating windows), sized from the editor's
// window state times the host's scale, resizable within the window state's
// limits, and driven by the host's run loop: a timer of about 16 ms
// ("clap.timer-support") for frames and the X connection's descriptor
// ("clap.posix-fd-support") for events. A host that offers neither gets a
// log line, and the window catches up whenever the host calls into the
// gui extension; no thread of ours ever touches the window. A host may
// answer request_resize with set_size inside the call: the request goes out
// after the editor's frame, and calls during a frame only record (the
// shell's rule).
//
// Threads: the host's main thread, for every call (as CLAP requires).

#include <memory>
#include <optional>

#include "clap/ext/gui.h"
#include "clap/ext/timer-support.h"
#include "clap/host.h"
#include "framework/clap/clap_extensions.h"
#include "framework/gui/editor_shell.h"
#include "framework/log.h"

namespace varek {

class ClapGui {
public:
    // How often the host's timer should call: about one frame of a 60 Hz screen.
    static constexpr std::uint32_t TIMER_PERIOD_MS = 16;

    // `editor` and `setter` live as long as the instance.
    ClapGui(const clap_host_t* host, PluginEditor& editor, ParamSetter& setter,
            std::function<void(LogLevel, std::string_view)> log);
    ~ClapGui();
    ClapGui(const ClapGui&) = delete;
    ClapGui& operator=(const ClapGui&) = delete;

    // The extension records for the host, and their calls.
    static const clap_plugin_gui_t* gui_extension();
    static const clap_plugin_timer_support_t* timer_extension();
    static const clap_plugin_posix_fd_support_t* fd_extension();

    bool is_api_supported(const char* api, bool is_floating) const;
    bool create(const char* api, bool is_floating);
    void destroy();
    bool set_scale(double scale);
    bool get_size(std::uint32_t& width, std::uint32_t& height);
    bool adjust_size(std::uint32_t& width, std::uint32_t& height);
    bool set_size(std::uint32_t width, std::uint32_t height);
    bool set_parent(const clap_window_t* window);
    bool show();
    bool hide();
    void on_timer(clap_id timer);
    void on_fd(int fd, clap_posix_fd_flags_t flags);

    // The shell while the host has a gui created, else null.
    EditorShell* shell() { return created_ ? shell_.get() : nullptr; }

private:
    void unregister_fd();
    bool request_resize(PixelSize size);

    const clap_host_t* host_;
    PluginEditor& editor_;
    ParamSetter& setter_;
    std::function<void(LogLevel, std::string_view)> log_;
    const clap_host_gui_t* host_gui_ = nullptr;
    const clap_host_timer_support_t* host_timer_ = nullptr;
    const clap_host_posix_fd_support_t* host_fd_ = nullptr;

    std::unique_ptr<EditorShell> shell_;
    bool created_ = false;
    std::optional<clap_id> timer_;
    int registered_fd_ = -1;
};

}  // namespace varek
