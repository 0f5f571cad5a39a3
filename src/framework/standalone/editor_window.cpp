#include "framework/standalone/editor_window.h"

#include <poll.h>

#include <chrono>
#include <string>

#include "framework/gui/editor_shell.h"
#include "framework/log.h"
#include "framework/params/param_setter.h"

namespace varek {

namespace {

// How long one turn of the loop waits for the window's events, and how often
// the host's main-thread work runs: the editor's timer.
constexpr auto FRAME_POLL = std::chrono::milliseconds(15);
// Without a window nothing is drawn: the loop only hands on the host's
// main-thread work (log lines, memory the audio thread let go of), which
// can wait this long. A stop signal ends the wait at once.
constexpr auto WINDOWLESS_WAIT = std::chrono::milliseconds(100);

void run_without_window(StandaloneHost& host, const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) {
        host.tick();
        if (stop.load(std::memory_order_relaxed)) break;
        ::poll(nullptr, 0, int(WINDOWLESS_WAIT.count()));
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
