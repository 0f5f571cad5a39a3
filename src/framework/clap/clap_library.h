#pragma once
// What a CLAP plug-in library offers its host before any instance exists:
// the entry's init, deinit and get_factory, and the plug-in factory with its
// one descriptor. The descriptor is built on the first factory call that
// needs it (concurrent first callers wait for it) and keeps its address until
// the library is unloaded. An instance whose construction fails is logged
// and refused with null; the host process goes on.

#include <memory>
#include <mutex>

#include "clap/plugin-factory.h"
#include "framework/clap/clap_descriptor.h"
#include "framework/plugin_definition.h"

namespace varek {

class ClapLibrary {
public:
    // Any thread (a static object of the entry file). `definition` is called
    // once, when first needed, and must return an object that lives as long
    // as the library.
    explicit ClapLibrary(const PluginDefinition& (*definition)());
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    // The entry's functions. init installs the log; deinit changes nothing.
    bool init(const char* plugin_path);
    void deinit();
    // The plug-in factory for exactly "clap.plugin-factory"; null otherwise.
    const void* get_factory(const char* factory_id) const;

    // The factory's functions.
    std::uint32_t plugin_count();
    const clap_plugin_descriptor_t* plugin_descriptor(std::uint32_t index);
    const clap_plugin_t* create_plugin(const clap_host_t* host, const char* plugin_id);

private:
    static ClapLibrary& from_factory(const clap_plugin_factory_t* factory);
    const PluginDefinition& definition();
    const clap_plugin_descriptor_t* descriptor();

    // The factory record first, so that a factory pointer leads back here.
    struct FactoryRecord {
        clap_plugin_factory_t factory;
        ClapLibrary* library;
    };
    FactoryRecord factory_;
    const PluginDefinition& (*definition_)();
    std::once_flag descriptor_once_;
    std::unique_ptr<ClapDescriptor> descriptor_;
};

}  // namespace varek
