/*
 * Runs in a freshly spawned process to time the first plug-in instance. It loads the library and
 * fetches the factory untimed, then separately times creation plus init and the first activation,
 * and prints both. Any failing step returns 1 before printing.
 */
#include "clap_backing_child.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>

#include "clap/entry.h"
#include "clap/plugin-factory.h"
#include "clap_bench_plugin.h"

namespace varek::clap_backing_bench {

int run_first_instance_child(const char* path) {
#ifdef VAREK_PLUGIN_PATH
    // RTLD_NOW resolves every symbol at load time, outside the timed span.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return 1;
    const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
    if (entry == nullptr || !entry->init(path)) return 1;
    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr) return 1;
    const auto start = std::chrono::steady_clock::now();
    const clap_plugin_t* plugin =
        factory->create_plugin(factory, &clap_bench::BENCH_HOST, "com.varek.mirelo");
    if (plugin == nullptr || !plugin->init(plugin)) return 1;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The process's first activation also maps the code an audio thread
    // may run, the plug-in's and its libraries'.
    const auto activation = std::chrono::steady_clock::now();
    if (!plugin->activate(plugin, 48000.0, 1, 512)) return 1;
    const double activate_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - activation).count();
    // The parent parses this as two doubles. It is flushed so the text reaches the pipe before
    // teardown.
    std::printf("%.3f %.3f\n", ms, activate_ms);
    std::fflush(stdout);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    entry->deinit();
    return 0;
#else
    (void)path;
    // Without a plug-in path, the child always reports failure.
    return 1;
#endif
}

}  // namespace varek::clap_backing_bench
