// The CLAP entry of the plug-in library: the only symbol it exports besides
// the VST3 entry points.

#include "clap/entry.h"
#include "entry/instrument_definition.h"
#include "framework/clap/clap_extensions.h"
#include "framework/clap/clap_library.h"

namespace {

varek::ClapLibrary& library() {
    static varek::ClapLibrary instance(&varek::instrument_definition);
    return instance;
}

bool entry_init(const char* plugin_path) {
    return library().init(plugin_path);
}
void entry_deinit() {
    library().deinit();
}
const void* entry_get_factory(const char* factory_id) {
    return library().get_factory(factory_id);
}

}  // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {
    VAREK_CLAP_VERSION,
    entry_init,
    entry_deinit,
    entry_get_factory,
};
