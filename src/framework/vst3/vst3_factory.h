#pragma once
// The VST3 plug-in factory: one object that a host sees through the
// IPluginFactory, IPluginFactory2 and IPluginFactory3 interfaces (each table
// extends the one before, so one view serves all three), with one atomic
// reference count. It lists the plug-in's single class and builds instances
// of it. Every GetPluginFactory call makes a new factory; the last release
// frees it.

#include <atomic>
#include <cstdint>
#include <string>

#include "framework/plugin_definition.h"
#include "framework/vst3/vst3_abi.h"
#include "framework/vst3/vst3_class_id.h"
#include "framework/vst3/vst3_view.h"

namespace varek {

inline constexpr std::string_view VST3_CLASS_CATEGORY = "Audio Module Class";
// The interface version the instance is written against: the newest
// interface it offers, IProcessContextRequirements, came with 3.7.0. Hosts
// and validators read this text to decide which interfaces to ask for, so an
// older number hides that one from them.
inline constexpr std::string_view VST3_SDK_VERSION = "VST 3.7.0";
inline constexpr std::int32_t VST3_MANY_INSTANCES = 0x7FFFFFFF;
inline constexpr std::int32_t VST3_FACTORY_UNICODE = 1 << 4;

class Vst3Factory {
public:
    // Any thread (the host's GetPluginFactory). A new factory holding one
    // reference, which the caller owns; `definition` must outlive it.
    static Vst3Factory* create(const PluginDefinition& definition);

    // The interface pointer a host receives (IPluginFactory, 2 and 3 alike).
    void* interface_pointer() { return &view_; }

    // ---- FUnknown (any thread) ----
    v3_result query_interface(const std::uint8_t* iid, void** obj);
    std::uint32_t add_ref();
    std::uint32_t release();

    // ---- IPluginFactory, 2, 3 (main thread) ----
    v3_result factory_info(v3_factory_info* info) const;
    std::int32_t class_count() const { return 1; }
    v3_result class_info(std::int32_t index, v3_class_info* info) const;
    v3_result class_info_2(std::int32_t index, v3_class_info_2* info) const;
    v3_result class_info_unicode(std::int32_t index, v3_class_info_3* info) const;
    v3_result set_host_context(v3_funknown** context);
    // Builds an instance and hands out the interface `iid` of it. A wrong or
    // null class id or a null result builds nothing; an interface the
    // instance does not answer releases the new instance again; a
    // construction that fails is logged and answered with an error (the
    // host goes on).
    v3_result create_instance(const std::uint8_t* class_id, const std::uint8_t* iid, void** obj);

private:
    explicit Vst3Factory(const PluginDefinition& definition);
    template <class Info>
    void fill_class_info(Info& info) const;

    Vst3View<Vst3Factory> view_;
    std::atomic<std::uint32_t> refs_{1};
    const PluginDefinition& definition_;
    const Vst3ClassId class_id_;
    // Owned copy of the subcategory text, freed with the factory.
    const std::string subcategories_;
};

}  // namespace varek
