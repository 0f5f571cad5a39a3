#include "framework/standalone/editor_window.h"

#include <chrono>
#include <string>
#include <thread>

#include "framework/gui/editor_shell.h"
#include "framework/log.h"
#include "framework/params/param_setter.h"

namespace varek {

namespace {

// How long one turn of the loop waits for the window's events, and how often
// the host's main-thread work runs.
constexpr auto FRAME_POLL = std::chrono::milliseconds(15);

void run_without_window(StandaloneHost& host, const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) {
        host.tick();
        std::this_thread::sleep_for(FRAME_POLL);
    }
}

}  // namespace

bool EditorWindow::run(StandaloneHost& host, std::string_view title, float scale,
                       const std::atomic<bool>& stop) {
    PluginEditor* editor = host.instance().editor();
    if (editor == nullptr) {
        log_message(LogLevel::Info, "The plug-in has no editor: running until SIGINT or SIGTERM");
        run_without_window(host, stop);
        return true;
    }
    DirectParamSetter setter;
    EditorShell shell(*editor, setter);
    shell.set_host_scale(scale);
    std::string error;
    if (!shell.open_top_level(title, error)) {
        log_message(LogLevel::Warning, "Could not open the editor's window (" + error +
                                           "): running without it until SIGINT or SIGTERM");
        run_without_window(host, stop);
        return true;
    }
    shell.show();
    while (!stop.load(std::memory_order_relaxed)) {
        if (!shell.poll_once(FRAME_POLL)) break;
        host.tick();
    }
    shell.close();
    return true;
}

}  // namespace varek
