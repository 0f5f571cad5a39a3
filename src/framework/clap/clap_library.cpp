/*
 * Backs the CLAP entry and plug-in factory with one library object. Capture-less lambdas in the
 * factory record find the library again through from_factory, so each factory call lands on
 * plugin_count, plugin_descriptor or create_plugin. All three share the descriptor that
 * descriptor() builds once. create_plugin builds a PluginInstance from the definition and wraps it
 * in a heap ClapInstance whose plugin record goes to the host.
 */
#include "framework/clap/clap_library.h"

#include <cstring>
#include <string>

#include "framework/clap/clap_instance.h"
#include "framework/log.h"

namespace varek {

// This cast works because the factory is FactoryRecord's first member and get_factory hands out
// its address, so the factory pointer the host passes back is also the record's address.
ClapLibrary& ClapLibrary::from_factory(const clap_plugin_factory_t* factory) {
    return *reinterpret_cast<const FactoryRecord*>(factory)->library;
}

ClapLibrary::ClapLibrary(const PluginDefinition& (*definition)()) : definition_(definition) {
    // Capture-less lambdas convert to the plain function pointers that the C record holds.
    factory_.factory.get_plugin_count = [](const clap_plugin_factory_t* f) {
        return from_factory(f).plugin_count();
    };
    factory_.factory.get_plugin_descriptor = [](const clap_plugin_factory_t* f, std::uint32_t index) {
        return from_factory(f).plugin_descriptor(index);
    };
    factory_.factory.create_plugin = [](const clap_plugin_factory_t* f, const clap_host_t* host,
                                        const char* id) { return from_factory(f).create_plugin(host, id); };
    factory_.library = this;
}

bool ClapLibrary::init(const char*) {
    install_logger();
    return true;
}

void ClapLibrary::deinit() {}

const void* ClapLibrary::get_factory(const char* factory_id) const {
    if (factory_id == nullptr || std::strcmp(factory_id, CLAP_PLUGIN_FACTORY_ID) != 0) return nullptr;
    return &factory_.factory;
}

const PluginDefinition& ClapLibrary::definition() {
    return definition_();
}

const clap_plugin_descriptor_t* ClapLibrary::descriptor() {
    std::call_once(descriptor_once_,
                   [&] { descriptor_ = std::make_unique<ClapDescriptor>(definition().identity); });
    return descriptor_->get();
}

std::uint32_t ClapLibrary::plugin_count() {
    // Builds the descriptor before reporting the single plug-in, so a later descriptor query finds
    // it ready.
    return guarded_host_call("get_plugin_count", std::uint32_t(0), [&] {
        descriptor();
        return std::uint32_t(1);
    });
}

const clap_plugin_descriptor_t* ClapLibrary::plugin_descriptor(std::uint32_t index) {
    return guarded_host_call("get_plugin_descriptor", static_cast<const clap_plugin_descriptor_t*>(nullptr),
                             [&] {
                                 const auto* built = descriptor();
                                 return index == 0 ? built : nullptr;
                             });
}

const clap_plugin_t* ClapLibrary::create_plugin(const clap_host_t* host, const char* plugin_id) {
    if (plugin_id == nullptr) return nullptr;
    return guarded_host_call(
        "create_plugin", static_cast<const clap_plugin_t*>(nullptr), [&]() -> const clap_plugin_t* {
            // The id must match byte for byte, terminator included.
            if (std::strcmp(plugin_id, descriptor()->id) != 0) return nullptr;
            auto instance = PluginInstance::create(definition());
            if (!instance) {
                log_message(LogLevel::Error,
                            "create_plugin: the instance could not be built: " + instance.error());
                return nullptr;
            }
            // The ClapInstance lives on the heap; the host gets only its plugin record, whose
            // plugin_data leads back to it through ClapInstance::from.
            auto* clap = new ClapInstance(host, definition(), std::move(*instance));
            return clap->clap_plugin();
        });
}

}  // namespace varek
