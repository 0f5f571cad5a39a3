// VST3 offers no main-thread callback to ask for: what the audio thread let
// go of is collected in the host's main-thread calls.

#include <gtest/gtest.h>

#include <functional>

#include "framework/params/host_param_id.h"
#include "support/vst3_test_host.h"
#include "vst3_fake_module.h"

namespace varek {
namespace {

// Each of the five main-thread calls must collect what is pending, so the count set to one has to
// read zero afterwards.
TEST(Vst3Instance, TheHostsMainThreadCallsCollectTheBodysGarbage) {
    test::FakeVst3Instance host;
    auto& comp = host.component;
    auto& proc = host.processor;
    auto& ctrl = host.controller;
    // The state is saved up front so the setState case has bytes that set_state accepts as this
    // instance's own.
    test::Vst3HostStream saved;
    ASSERT_EQ(comp->get_state(comp.get(), saved.stream()), V3_OK);
    auto setup = test::vst3_setup(48000.0, 512);
    // setup_processing has to come first, because set_active(1) returns V3_FALSE without it and
    // the setActive(true) case would then fail.
    ASSERT_EQ(proc->setup_processing(proc.get(), &setup), V3_OK);

    struct Case {
        const char* call;
        std::function<v3_result()> run;
    };
    const Case cases[] = {
        {"setParamNormalized",
         [&] { return ctrl->set_parameter_normalised(ctrl.get(), host_param_id("gain"), 0.25); }},
        {"setActive(true)", [&] { return comp->set_active(comp.get(), 1); }},
        {"setActive(false)", [&] { return comp->set_active(comp.get(), 0); }},
        {"getState",
         [&] {
             test::Vst3HostStream out;
             return comp->get_state(comp.get(), out.stream());
         }},
        {"setState",
         [&] {
             // Each run builds a fresh stream over the saved bytes, so the case does not depend on
             // a read position left by an earlier call.
             test::Vst3HostStream in(saved.bytes);
             return comp->set_state(comp.get(), in.stream());
         }},
    };
    for (const auto& c : cases) {
        // One pending item is set before each case, so a drop to zero is this call's doing and not
        // left over from the case before.
        host.calls().garbage = 1;
        EXPECT_EQ(c.run(), V3_OK) << c.call;
        EXPECT_EQ(host.calls().garbage, 0) << c.call;
    }
}

}  // namespace
}  // namespace varek
