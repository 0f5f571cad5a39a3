#pragma once
// The VST3 wrapper around the fake plug-in body, reached only through the
// interface tables as a host reaches a loaded module: a factory, and
// instances built from it. Counts constructions and keeps a weak handle on
// every body's parameters, so a test can see an instance come and go.

#include <memory>
#include <stdexcept>
#include <vector>

#include "fake_plugin.h"
#include "framework/vst3/vst3_factory.h"
#include "support/vst3_test_host.h"

namespace varek::test {

inline constexpr std::array<char, 16> FAKE_CLASS_TEXT = {'F', 'a', 'k', 'e', 'S', 'y', 'n', 't',
                                                         'h', 'C', 'l', 'a', 's', 's', 'I', 'd'};

class FakeVst3Module {
public:
    enum class Construction { Builds, Fails, Throws };

    FakeVst3Module() : calls(std::make_shared<FakeCalls>()) {
        definition = fake_definition(calls);
        definition.identity.vst3_class_id = FAKE_CLASS_TEXT;
        definition.identity.vst3_subcategories = "Instrument|Synth";
        auto build = definition.construct;
        definition.construct = [this, build]() -> Result<std::unique_ptr<Plugin>> {
            ++constructions;
            if (construction == Construction::Fails)
                return Result<std::unique_ptr<Plugin>>::failure("no memory left");
            if (construction == Construction::Throws) throw std::runtime_error("the kit could not be built");
            auto body = build();
            if (body) bodies.push_back((*body)->params());
            return body;
        };
    }

    Vst3Ref<v3_plugin_factory> factory() {
        return Vst3Ref<v3_plugin_factory>(
            static_cast<v3_plugin_factory**>(Vst3Factory::create(definition)->interface_pointer()));
    }

    // A new instance's interface `iid` (empty when refused).
    template <class T>
    Vst3Ref<T> create(const v3_tuid iid) {
        auto f = factory();
        const auto id = vst3_class_id(FAKE_CLASS_TEXT);
        void* obj = nullptr;
        if (f->create_instance(f.get(), id.data(), iid, &obj) != V3_OK) return {};
        return Vst3Ref<T>(static_cast<T**>(obj));
    }

    // Parameter objects of bodies still alive.
    int alive() const {
        int n = 0;
        for (const auto& body : bodies) n += body.expired() ? 0 : 1;
        return n;
    }

    std::shared_ptr<FakeCalls> calls;
    PluginDefinition definition;
    Construction construction = Construction::Builds;
    int constructions = 0;
    std::vector<std::weak_ptr<ParamsObject>> bodies;
};

// One instance of the fake module with the interfaces a host takes from it.
struct FakeVst3Instance {
    FakeVst3Module module;
    Vst3Ref<v3_component> component = module.create<v3_component>(v3_component_iid);
    Vst3Ref<v3_edit_controller> controller = component.query<v3_edit_controller>(v3_edit_controller_iid);
    Vst3Ref<v3_audio_processor> processor = component.query<v3_audio_processor>(v3_audio_processor_iid);

    FakeParams& params() { return static_cast<FakeParams&>(*module.bodies.back().lock()); }
    FakeCalls& calls() { return *module.calls; }
};

}  // namespace varek::test
