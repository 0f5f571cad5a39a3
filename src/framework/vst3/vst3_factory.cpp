/*
 * Implements the plug-in factory as one Vst3View whose vtable lists the FUnknown entries followed
 * by those of IPluginFactory, 2 and 3 in that order, so one pointer serves every level. create
 * hands out the single starting reference. query_interface returns that same pointer for each
 * known interface id. create_instance builds a PluginInstance, wraps it in a Vst3Instance and
 * trades the builder's reference for the host's.
 */
#include "framework/vst3/vst3_factory.h"

#include <cstring>
#include <type_traits>

#include "framework/plugin_instance.h"
#include "framework/vst3/vst3_instance.h"
#include "framework/vst3/vst3_text.h"

namespace varek {

namespace {

// Recovers the factory from the pointer stored in view_.owner by the constructor.
Vst3Factory& self(void* view) {
    return Vst3View<Vst3Factory>::of(view);
}

const v3_plugin_factory_cpp FACTORY_VTABLE = {
    {
        [](void* s, const v3_tuid iid, void** obj) { return self(s).query_interface(iid, obj); },
        [](void* s) { return self(s).add_ref(); },
        [](void* s) { return self(s).release(); },
    },
    {
        [](void* s, v3_factory_info* info) { return self(s).factory_info(info); },
        [](void* s) { return self(s).class_count(); },
        [](void* s, std::int32_t index, v3_class_info* info) { return self(s).class_info(index, info); },
        [](void* s, const v3_tuid class_id, const v3_tuid iid, void** obj) {
            return self(s).create_instance(class_id, iid, obj);
        },
    },
    {
        [](void* s, std::int32_t index, v3_class_info_2* info) { return self(s).class_info_2(index, info); },
    },
    {
        [](void* s, std::int32_t index, v3_class_info_3* info) {
            return self(s).class_info_unicode(index, info);
        },
        [](void* s, v3_funknown** context) { return self(s).set_host_context(context); },
    },
};

}  // namespace

Vst3Factory* Vst3Factory::create(const PluginDefinition& definition) {
    return new Vst3Factory(definition);
}

// The class id is derived once from the definition, and the subcategory text is copied, so
// class_info calls read only members.
Vst3Factory::Vst3Factory(const PluginDefinition& definition)
    : definition_(definition),
      class_id_(vst3_class_id(definition.identity.vst3_class_id)),
      subcategories_(definition.identity.vst3_subcategories) {
    view_.vtable = &FACTORY_VTABLE;
    view_.owner = this;
}

// All four ids answer with the same view pointer, so a host holding any of them can call every
// table level.
v3_result Vst3Factory::query_interface(const std::uint8_t* iid, void** obj) {
    if (obj == nullptr) return V3_INVALID_ARG;
    for (const auto* known :
         {v3_funknown_iid, v3_plugin_factory_iid, v3_plugin_factory_2_iid, v3_plugin_factory_3_iid}) {
        if (vst3_iid_equal(iid, known)) {
            add_ref();
            *obj = &view_;
            return V3_OK;
        }
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
}

std::uint32_t Vst3Factory::add_ref() {
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t Vst3Factory::release() {
    const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

v3_result Vst3Factory::factory_info(v3_factory_info* info) const {
    if (info == nullptr) return V3_INVALID_ARG;
    *info = {};
    copy_vst3_text(definition_.identity.vendor, info->vendor, sizeof info->vendor - 1);
    copy_vst3_text(definition_.identity.url, info->url, sizeof info->url - 1);
    copy_vst3_text(definition_.identity.email, info->email, sizeof info->email - 1);
    info->flags = VST3_FACTORY_UNICODE;
    return V3_OK;
}

// The three class records share their first fields and the second and
// third share the rest; only the text type of some fields differs.
template <class Info>
void Vst3Factory::fill_class_info(Info& info) const {
    // Zeroing first leaves every field that is not set here empty.
    info = {};
    std::memcpy(info.class_id, class_id_.data(), class_id_.size());
    info.cardinality = VST3_MANY_INSTANCES;
    copy_vst3_text(VST3_CLASS_CATEGORY, info.category, sizeof info.category - 1);
    copy_vst3_text(definition_.identity.name, info.name, 63);
    // The first class record has no flags, subcategories, vendor, version or SDK fields, so only
    // the two longer records fill them.
    if constexpr (!std::is_same_v<Info, v3_class_info>) {
        info.class_flags = V3_SIMPLE_MODE;
        copy_vst3_text(subcategories_, info.sub_categories, sizeof info.sub_categories - 1);
        copy_vst3_text(definition_.identity.vendor, info.vendor, 63);
        copy_vst3_text(definition_.identity.version, info.version, 63);
        copy_vst3_text(VST3_SDK_VERSION, info.sdk_version, 63);
    }
}

v3_result Vst3Factory::class_info(std::int32_t index, v3_class_info* info) const {
    // The factory has a single class, so only index 0 is valid.
    if (index != 0 || info == nullptr) return V3_INVALID_ARG;
    fill_class_info(*info);
    return V3_OK;
}

v3_result Vst3Factory::class_info_2(std::int32_t index, v3_class_info_2* info) const {
    if (index != 0 || info == nullptr) return V3_INVALID_ARG;
    fill_class_info(*info);
    return V3_OK;
}

v3_result Vst3Factory::class_info_unicode(std::int32_t index, v3_class_info_3* info) const {
    if (index != 0 || info == nullptr) return V3_INVALID_ARG;
    fill_class_info(*info);
    return V3_OK;
}

// The host context is accepted but not kept.
v3_result Vst3Factory::set_host_context(v3_funknown**) {
    return V3_OK;
}

v3_result Vst3Factory::create_instance(const std::uint8_t* class_id, const std::uint8_t* iid, void** obj) {
    if (obj == nullptr) return V3_INVALID_ARG;
    *obj = nullptr;
    if (class_id == nullptr || iid == nullptr ||
        std::memcmp(class_id, class_id_.data(), class_id_.size()) != 0) {
        return V3_INVALID_ARG;
    }
    Vst3Instance* instance = nullptr;
    // The try covers building the instance. A failed build result is logged with its error, and a
    // thrown exception is logged through log_current_exception.
    try {
        auto built = PluginInstance::create(definition_);
        if (!built) {
            log_message(LogLevel::Error, "createInstance: the instance could not be built: " + built.error());
            return V3_INTERNAL_ERR;
        }
        instance = Vst3Instance::create(definition_, std::move(*built));
    } catch (...) {
        log_current_exception("createInstance");
        return V3_INTERNAL_ERR;
    }
    // The query adds the host's reference; ours goes, so the host's is the
    // only one (or, for an interface we do not answer, the instance goes).
    const v3_result answered = instance->query_interface(iid, obj);
    // After this release the host's reference is the only one. If the query failed, this release
    // frees the instance.
    instance->release();
    // Any failed query is reported as V3_INVALID_ARG, whatever error the instance gave.
    return answered == V3_OK ? V3_OK : V3_INVALID_ARG;
}

}  // namespace varek
