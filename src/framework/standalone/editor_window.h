#pragma once
// The standalone program's window: the instance's editor in the framework's
// window shell, top-level, titled with the plug-in's name, its size the
// editor's logical size times the scale the command line gave, driven by a
// 15 ms poll of the X connection. The parameters the editor sets go straight
// into the instance (no host listens).
//
// Where no window can be opened (no display, as on a build server, or a
// plug-in without an editor) the program says so once and runs without one
// until SIGINT or SIGTERM.
//
// Threads: the main thread.

#include "framework/standalone/run_standalone_host.h"

namespace varek {

class EditorWindow final : public StandaloneWindow {
public:
    bool run(StandaloneHost& host, std::string_view title, float scale,
             const std::atomic<bool>& stop) override;
};

}  // namespace varek
