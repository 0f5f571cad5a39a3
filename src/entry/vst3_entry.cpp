// The VST3 entry points of the plug-in library, under their Linux names:
// ModuleEntry and ModuleExit (what Windows calls InitDll and ExitDll) and
// GetPluginFactory. With the CLAP entry these are the only symbols the
// library exports.

#include "entry/instrument_definition.h"
#include "framework/log.h"
#include "framework/vst3/vst3_factory.h"

#define VAREK_VST3_EXPORT extern "C" __attribute__((visibility("default")))

// The host's thread that loads the library. Opens the plug-in's log; only
// the first call in a process does anything.
VAREK_VST3_EXPORT bool ModuleEntry(void*) {
    varek::install_logger();
    return true;
}

// The host's thread that unloads the library. Nothing to undo: every
// instance has ended and joined its threads by then.
VAREK_VST3_EXPORT bool ModuleExit() {
    return true;
}

// Any host thread. A new factory with one reference, owned by the caller;
// null only when not even that could be built.
VAREK_VST3_EXPORT void* GetPluginFactory() {
    try {
        return varek::Vst3Factory::create(varek::instrument_definition())->interface_pointer();
    } catch (...) {
        varek::log_current_exception("GetPluginFactory");
        return nullptr;
    }
}
