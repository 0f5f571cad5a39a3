// The standalone program. Started without a period size it first re-launches
// itself once with a larger audio period and the display's scale (and ends
// with that child's status); otherwise it runs the instrument in the
// standalone host until its window is closed.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "entry/instrument_definition.h"
#include "framework/standalone/editor_window.h"
#include "framework/standalone/relaunch.h"
#include "framework/standalone/run_standalone_host.h"
#include "framework/standalone/system_backends.h"
#include "framework/standalone/system_dpi.h"

namespace {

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

    const varek::PluginDefinition& definition = varek::instrument_definition();
    varek::EditorWindow window;
    return varek::run_standalone_host(definition, args,
                                      varek::system_backend_factories(definition.identity.name), window);
}
