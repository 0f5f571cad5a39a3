// The standalone program. Started without a period size it first re-launches
// itself once with a larger audio period and the display's scale (and ends
// with that child's status); otherwise it runs the instrument in the
// standalone host until its window is closed.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "framework/standalone/relaunch.h"
#include "framework/standalone/run_standalone_host.h"
#include "framework/standalone/system_backends.h"
#include "framework/standalone/system_dpi.h"
#include "plugin/varek_definition.h"

namespace {

// Until the editor's window exists: run until SIGINT or SIGTERM.
class SignalWaitWindow final : public varek::StandaloneWindow {
public:
    bool run(varek::StandaloneHost& host, std::string_view, float, const std::atomic<bool>& stop) override {
        while (!stop.load(std::memory_order_relaxed)) {
            host.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        return true;
    }
};

int relaunch(const std::vector<std::string>& args) {
    const float scale = varek::system_dpi_scale();
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    auto status = varek::run_relaunched_child(varek::relaunch_arguments(args, scale),
                                              varek::relaunch_environment(environment));
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().c_str());
        return EXIT_FAILURE;
    }
    return *status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (varek::relaunch_wanted(args, std::getenv(std::string(varek::RELAUNCH_MARKER).c_str())))
        return relaunch(args);

    const varek::PluginDefinition& definition = varek::varek_plugin_definition();
    SignalWaitWindow window;
    return varek::run_standalone_host(definition, args,
                                      varek::system_backend_factories(definition.identity.name), window);
}
