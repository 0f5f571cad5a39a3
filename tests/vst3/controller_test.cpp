// What a VST3 host learns of the instrument before it plays: parameters,
// MIDI controller mapping, units and buses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/params/host_param_id.h"
#include "framework/vst3/vst3_abi.h"
#include "loaded_vst3.h"

namespace varek::test {
namespace {

// Count of the plug-in's own parameters; the hidden MIDI controller parameters follow at indices
// PLUGIN_PARAMS and up.
constexpr std::int32_t PLUGIN_PARAMS = 5107;

// The 2080 hidden entries are 16 MIDI channels times 130 controllers, with ids from 0x7FFFF7E0 to
// 0x7FFFFFFF: 0x7FFFFFFF - 0x7FFFF7E0 = 2079, so the range holds exactly 2080 ids.
TEST(Vst3Controller, ThePluginsParametersComeFirstThen2080HiddenControllers) {
    LoadedVst3Instance instance;
    auto& c = instance.controller;
    ASSERT_TRUE(c);
    ASSERT_EQ(c->get_parameter_count(c.get()), PLUGIN_PARAMS + 2080);

    v3_param_info info{};
    ASSERT_EQ(c->get_parameter_info(c.get(), 0, &info), V3_OK);
    EXPECT_EQ(info.param_id, host_param_id("gain"));
    EXPECT_EQ(vst3_ascii(info.title), "Master Gain");
    for (std::int32_t i = 0; i < PLUGIN_PARAMS; ++i) {
        ASSERT_EQ(c->get_parameter_info(c.get(), i, &info), V3_OK);
        // Every plug-in parameter id stays below the hidden range, so the two sets cannot collide.
        ASSERT_LT(info.param_id, 0x7FFFF7E0u) << i;
        ASSERT_EQ(info.flags & V3_PARAM_IS_HIDDEN, 0) << i;
    }
    ASSERT_EQ(c->get_parameter_info(c.get(), PLUGIN_PARAMS, &info), V3_OK);
    EXPECT_EQ(info.param_id, 0x7FFFF7E0u);
    // The first hidden entry takes the bottom of the range and carries exactly the read-only and
    // hidden flags, nothing more.
    EXPECT_EQ(info.flags, V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN);
    ASSERT_EQ(c->get_parameter_info(c.get(), PLUGIN_PARAMS + 2079, &info), V3_OK);
    EXPECT_EQ(info.param_id, 0x7FFFFFFFu);
    EXPECT_EQ(info.flags, V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN);

    auto mapping = instance.component.query<v3_midi_mapping>(v3_midi_mapping_iid);
    v3_param_id id = 0;
    // Channel 16 lies past channels 0 to 15, and controller 130 lies past controllers 0 to 129, so
    // both are refused with V3_FALSE.
    EXPECT_EQ(mapping->get_midi_controller_assignment(mapping.get(), 0, 16, 7, &id), V3_FALSE);
    EXPECT_EQ(mapping->get_midi_controller_assignment(mapping.get(), 0, 0, 130, &id), V3_FALSE);
    // The highest channel and controller map to the last hidden entry, index 5107 + 2079, whose id
    // is 0x7FFFFFFF.
    ASSERT_EQ(mapping->get_midi_controller_assignment(mapping.get(), 0, 15, 129, &id), V3_OK);
    EXPECT_EQ(id, 0x7FFFFFFFu);
}

// Ids come from host_param_id of each identifier rather than from the instance, so both plug-in
// indices and a hidden index give the same id in both instances.
TEST(Vst3Controller, TwoInstancesShareTheirParameterIds) {
    LoadedVst3Instance a, b;
    v3_param_info ia{}, ib{};
    for (std::int32_t i : {0, 18, 19, 700, PLUGIN_PARAMS - 1, PLUGIN_PARAMS + 100}) {
        ASSERT_EQ(a.controller->get_parameter_info(a.controller.get(), i, &ia), V3_OK);
        ASSERT_EQ(b.controller->get_parameter_info(b.controller.get(), i, &ib), V3_OK);
        EXPECT_EQ(ia.param_id, ib.param_id) << i;
    }
    // ... but values of their own.
    a.set_param("gain", 0.1);
    EXPECT_NEAR(a.param("gain"), 0.1, 1e-6);
    // b was never touched and keeps its starting value of 0.8.
    EXPECT_NEAR(b.param("gain"), 0.8, 1e-6);
}

TEST(Vst3Controller, UnitsNestTheGroupsUnderTheRoot) {
    LoadedVst3Instance instance;
    auto units = instance.component.query<v3_unit_information>(v3_unit_information_iid);
    ASSERT_TRUE(units);
    // There are 185 units in all; each one is fetched by index into all, so parent ids can be
    // followed later.
    ASSERT_EQ(units->get_unit_count(units.get()), 185);
    std::vector<v3_unit_info> all(185);
    for (std::int32_t i = 0; i < 185; ++i)
        ASSERT_EQ(units->get_unit_info(units.get(), i, &all[std::size_t(i)]), V3_OK);

    // Find layer A's filter cutoff of channel 3 and walk up from its unit.
    auto& c = instance.controller;
    v3_param_info info{};
    // -2 means not found yet and ends the search loop once replaced; -1 is the root's parent,
    // where the walk below stops.
    std::int32_t unit = -2;
    for (std::int32_t i = 0; i < PLUGIN_PARAMS && unit == -2; ++i) {
        ASSERT_EQ(c->get_parameter_info(c.get(), i, &info), V3_OK);
        if (info.param_id == host_param_id("_filter__cutoff_3")) unit = info.unit_id;
    }
    std::vector<std::string> chain;
    // Indexes all by unit id, which relies on each unit's id being its position in the list.
    for (; unit != -1; unit = all[std::size_t(unit)].parent_unit_id)
        chain.push_back(vst3_ascii(all[std::size_t(unit)].name));
    // The chain runs innermost first: the cutoff sits in Filter, under Voice A, under the
    // channel-3 group, under Root.
    EXPECT_EQ(chain, (std::vector<std::string>{"Filter", "Voice A", "Channels 3", "Root"}));
}

TEST(Vst3Controller, ANewInstanceHasTheMultiOutBuses) {
    LoadedVst3Instance instance;
    auto& comp = instance.component;
    // A new instance has one audio input, the sidechain, and nine stereo outputs: the master mix
    // and eight channels.
    ASSERT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_INPUT), 1);
    ASSERT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_OUTPUT), 9);
    std::vector<std::string> names;
    v3_bus_info info{};
    ASSERT_EQ(comp->get_bus_info(comp.get(), V3_AUDIO, V3_INPUT, 0, &info), V3_OK);
    names.push_back(vst3_ascii(info.bus_name));
    for (std::int32_t i = 0; i < 9; ++i) {
        ASSERT_EQ(comp->get_bus_info(comp.get(), V3_AUDIO, V3_OUTPUT, i, &info), V3_OK);
        EXPECT_EQ(info.channel_count, 2);
        names.push_back(vst3_ascii(info.bus_name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Sidechain", "Master Mix", "Ch 1", "Ch 2", "Ch 3", "Ch 4",
                                               "Ch 5", "Ch 6", "Ch 7", "Ch 8"}));
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_EVENT, V3_INPUT), 1);
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_EVENT, V3_OUTPUT), 1);

    // 1 input and 9 outputs with one mono bus: refused, the layout stays.
    auto& proc = instance.processor;
    std::vector<v3_speaker_arrangement> outputs(9, V3_SPEAKER_L | V3_SPEAKER_R);
    outputs[3] = V3_SPEAKER_M;
    v3_speaker_arrangement input = V3_SPEAKER_L | V3_SPEAKER_R;
    // A layout with one mono output is answered with V3_FALSE, and the nine-output layout stays in
    // place.
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), &input, 1, outputs.data(), 9), V3_FALSE);
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_OUTPUT), 9);
    // No input and 9 outputs select "Multi-Out (No Input)".
    outputs[3] = V3_SPEAKER_L | V3_SPEAKER_R;
    // With all nine outputs stereo again and a null input of count 0, the layout is accepted: the
    // input bus disappears while the nine outputs remain.
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), nullptr, 0, outputs.data(), 9), V3_OK);
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_INPUT), 0);
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_OUTPUT), 9);
}

}  // namespace
}  // namespace varek::test
