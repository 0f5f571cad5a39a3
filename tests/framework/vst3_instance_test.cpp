/*
 * Exercises the VST3 instance through the C-style interfaces a host sees: component, processor,
 * edit controller, unit information, MIDI mapping, note expression and context requirements. Each
 * test builds a FakeVst3Instance and calls through its interface refs, always passing the object
 * itself as the first argument, then checks V3 result codes, the shared parameter set and the
 * calls the fake module recorded. The parameter list holds five own parameters followed by 2080
 * hidden controllers, 130 per MIDI channel for 16 channels, with ids counting up from 0x7FFFF7E0.
 * Activation must follow setup_processing, and bus arrangements can only change while the instance
 * is inactive.
 */
#include "framework/vst3/vst3_instance.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/params/host_param_id.h"
#include "support/vst3_test_host.h"
#include "vst3_fake_module.h"

namespace varek {
namespace {

using test::Vst3HostHandler;
using test::Vst3HostStream;
using test::Vst3Ref;

using Host = test::FakeVst3Instance;

TEST(Vst3Instance, EveryInterfaceLeadsToTheSameObject) {
    Host host;
    ASSERT_TRUE(host.component && host.controller && host.processor);
    // The chain goes from processor to unit information to MIDI mapping and back to component;
    // ending on the component's pointer shows every interface answers for one object.
    auto units = host.processor.query<v3_unit_information>(v3_unit_information_iid);
    auto mapping = units.query<v3_midi_mapping>(v3_midi_mapping_iid);
    auto back = mapping.query<v3_component>(v3_component_iid);
    EXPECT_EQ(back.get(), host.component.get());
    // The factory interface is one the instance does not answer, so the query yields an empty ref.
    EXPECT_FALSE(host.component.query<v3_plugin_factory>(v3_plugin_factory_iid));
    // A value set through the controller is the processor's.
    const auto gain_id = host_param_id("gain");
    EXPECT_EQ(host.controller->set_parameter_normalised(host.controller.get(), gain_id, 0.25), V3_OK);
    EXPECT_FLOAT_EQ(host.params().gain.value(), 0.25f);
    // Both initialisations (component, controller) are accepted.
    EXPECT_EQ(v3_cpp_obj_initialize(host.component.get(), nullptr), V3_OK);
    EXPECT_EQ(v3_cpp_obj_initialize(host.controller.get(), nullptr), V3_OK);
    EXPECT_EQ(v3_cpp_obj_terminate(host.controller.get()), V3_OK);
    EXPECT_EQ(v3_cpp_obj_terminate(host.component.get()), V3_OK);
}

TEST(Vst3Instance, ListsItsParametersThenTheHiddenControllers) {
    Host host;
    auto& c = host.controller;
    // 5 own parameters, then 16 channels times 130 controllers (CC 0 to 127, channel pressure,
    // pitch bend) = 2080 hidden ones.
    ASSERT_EQ(c->get_parameter_count(c.get()), 5 + 2080);

    struct Case {
        std::int32_t index;
        const char* title;
        v3_param_id id;
        std::int32_t steps;
        double default_value;
        std::int32_t flags;
    };
    // Index 1 is left out. Hidden entry k sits at index 5 + k with id 0x7FFFF7E0 + k, so index 5 +
    // 129 is channel 1 pitch bend and 5 + 2079 ends at 0x7FFFFFFF; only pitch bend defaults to
    // 0.5, the others to 0.
    const Case cases[] = {
        {0, "Gain", host_param_id("gain"), 0, 0.5, V3_PARAM_CAN_AUTOMATE},
        {2, "Steps", host_param_id("steps_1"), 63, 15.0 / 63.0, V3_PARAM_CAN_AUTOMATE},
        {3, "Enabled", host_param_id("enabled"), 1, 1.0, V3_PARAM_CAN_AUTOMATE},
        {4, "Wave", host_param_id("wave_1"), 2, 0.0, V3_PARAM_CAN_AUTOMATE | V3_PARAM_IS_LIST},
        {5, "MIDI Ch 1 CC 0", 0x7FFFF7E0, 0, 0.0, V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN},
        {5 + 128, "MIDI Ch 1 Channel Pressure", 0x7FFFF7E0 + 128, 0, 0.0,
         V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN},
        {5 + 129, "MIDI Ch 1 Pitch Bend", 0x7FFFF7E0 + 129, 0, 0.5, V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN},
        {5 + 2079, "MIDI Ch 16 Pitch Bend", 0x7FFFFFFF, 0, 0.5, V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN},
    };
    // Each case reads the info at its list index and compares title, id, step count, default and
    // flags; the title goes with the failure message so the broken entry shows.
    for (const auto& k : cases) {
        v3_param_info info{};
        ASSERT_EQ(c->get_parameter_info(c.get(), k.index, &info), V3_OK) << k.index;
        EXPECT_EQ(test::vst3_ascii(info.title), k.title);
        EXPECT_EQ(info.param_id, k.id) << k.title;
        EXPECT_EQ(info.step_count, k.steps) << k.title;
        EXPECT_NEAR(info.default_normalised_value, k.default_value, 1e-6) << k.title;
        EXPECT_EQ(info.flags, k.flags) << k.title;
    }
    v3_param_info info{};
    // Index 2085 is one past the last entry; a negative index and a null out pointer are refused
    // the same way.
    EXPECT_EQ(c->get_parameter_info(c.get(), 5 + 2080, &info), V3_INVALID_ARG);
    EXPECT_EQ(c->get_parameter_info(c.get(), -1, &info), V3_INVALID_ARG);
    EXPECT_EQ(c->get_parameter_info(c.get(), 0, nullptr), V3_INVALID_ARG);
}

TEST(Vst3Instance, ConvertsValuesAndTextsOfBothKinds) {
    Host host;
    auto& c = host.controller;
    const auto cutoff = host_param_id("cutoff_1");
    // Going from plain to normalised and back must give 1000 again within 0.01, so the two
    // conversions for cutoff are each other's inverse.
    const double half = c->plain_parameter_to_normalised(c.get(), cutoff, 1000.0);
    EXPECT_NEAR(c->normalised_parameter_to_plain(c.get(), cutoff, half), 1000.0, 0.01);

    v3_str_128 text{};
    // wave_1 has 2 steps and so three choices; 0.5 falls on the middle one, "Saw", and "Square"
    // parses to 1.0, the last. Text that names no choice gives V3_FALSE and no value.
    ASSERT_EQ(c->get_parameter_string_for_value(c.get(), host_param_id("wave_1"), 0.5, text), V3_OK);
    EXPECT_EQ(test::vst3_ascii(text), "Saw");
    double value = -1;
    auto square = test::vst3_utf16("Square");
    ASSERT_EQ(c->get_parameter_value_for_string(c.get(), host_param_id("wave_1"), square.data(), &value),
              V3_OK);
    EXPECT_DOUBLE_EQ(value, 1.0);
    auto nonsense = test::vst3_utf16("Banjo");
    EXPECT_EQ(c->get_parameter_value_for_string(c.get(), host_param_id("wave_1"), nonsense.data(), &value),
              V3_FALSE);

    // The hidden controllers keep the value the host last gave them.
    const v3_param_id bend = 0x7FFFF7E0 + 130 * 2 + 129;
    // bend is channel 3's pitch bend: 0x7FFFF7E0 + 2 * 130 + 129. It starts at the pitch bend
    // default of 0.5 before the host sets it.
    EXPECT_DOUBLE_EQ(c->get_parameter_normalised(c.get(), bend), 0.5);
    EXPECT_EQ(c->set_parameter_normalised(c.get(), bend, 0.75), V3_OK);
    EXPECT_DOUBLE_EQ(c->get_parameter_normalised(c.get(), bend), 0.75);
    // A hidden controller's text is its normalised value with three decimals.
    ASSERT_EQ(c->get_parameter_string_for_value(c.get(), bend, 0.75, text), V3_OK);
    EXPECT_EQ(test::vst3_ascii(text), "0.750");

    // 12345 is neither an own parameter nor in the hidden range, so setting or formatting it is an
    // invalid argument.
    EXPECT_EQ(c->set_parameter_normalised(c.get(), 12345, 0.5), V3_INVALID_ARG);
    EXPECT_EQ(c->get_parameter_string_for_value(c.get(), 12345, 0.5, text), V3_INVALID_ARG);
}

// The mapping gives id 0x7FFFF7E0 + channel * 130 + controller; for example channel 3, controller
// 128 is 0x7FFFF7E0 + 518, and channel 15, controller 129 is 0x7FFFFFFF. A channel past 15, a
// controller past 129, a negative value or bus 1 gives V3_FALSE.
TEST(Vst3Instance, MapsEveryChannelsControllersToTheirHiddenParameters) {
    Host host;
    auto mapping = host.component.query<v3_midi_mapping>(v3_midi_mapping_iid);
    struct Case {
        std::int32_t bus;
        std::int16_t channel, controller;
        v3_result result;
        v3_param_id id;
    };
    const Case cases[] = {
        {0, 0, 0, V3_OK, 0x7FFFF7E0},
        {0, 0, 7, V3_OK, 0x7FFFF7E7},
        {0, 3, 128, V3_OK, 0x7FFFF7E0 + 3 * 130 + 128},
        {0, 15, 129, V3_OK, 0x7FFFFFFF},
        {0, 16, 0, V3_FALSE, 0},
        {0, 0, 130, V3_FALSE, 0},
        {0, -1, 0, V3_FALSE, 0},
        {0, 0, -1, V3_FALSE, 0},
        {1, 0, 0, V3_FALSE, 0},
    };
    for (const auto& k : cases) {
        v3_param_id id = 0;
        EXPECT_EQ(mapping->get_midi_controller_assignment(mapping.get(), k.bus, k.channel, k.controller, &id),
                  k.result)
            << k.channel << " " << k.controller;
        // The id is compared only on success; on V3_FALSE its value is not part of the contract.
        if (k.result == V3_OK) {
            EXPECT_EQ(id, k.id);
        }
    }
}

TEST(Vst3Instance, UnitsFollowTheGroupPaths) {
    Host host;
    auto units = host.component.query<v3_unit_information>(v3_unit_information_iid);
    ASSERT_EQ(units->get_unit_count(units.get()), 4);  // root, Channels 1, its Filter and Voice A
    // Fetching every unit lets the chain below be walked by using a unit id as its index in this
    // list.
    std::vector<v3_unit_info> all(4);
    for (std::int32_t i = 0; i < 4; ++i)
        ASSERT_EQ(units->get_unit_info(units.get(), i, &all[std::size_t(i)]), V3_OK);
    EXPECT_EQ(all[0].id, 0);
    EXPECT_EQ(all[0].parent_unit_id, -1);

    // The wave parameter sits in "Voice A" under "Channels 1" under the root.
    v3_param_info wave{};
    // Index 4 is wave_1; its unit_id picks "Voice A", whose parent is "Channels 1", whose parent
    // is the root (id 0).
    ASSERT_EQ(host.controller->get_parameter_info(host.controller.get(), 4, &wave), V3_OK);
    const auto& voice = all[std::size_t(wave.unit_id)];
    EXPECT_EQ(test::vst3_ascii(voice.name), "Voice A");
    const auto& channel = all[std::size_t(voice.parent_unit_id)];
    EXPECT_EQ(test::vst3_ascii(channel.name), "Channels 1");
    EXPECT_EQ(channel.parent_unit_id, 0);
    // No unit carries a program list, matching the zero program lists reported below.
    for (const auto& unit : all) EXPECT_EQ(unit.program_list_id, -1);

    // Unit 2 exists and becomes the selection; 4 is past the four units and is refused.
    EXPECT_EQ(units->select_unit(units.get(), 2), V3_OK);
    EXPECT_EQ(units->get_selected_unit(units.get()), 2);
    EXPECT_EQ(units->select_unit(units.get(), 4), V3_INVALID_ARG);
    EXPECT_EQ(units->get_program_list_count(units.get()), 0);
}

// A new instance is in layout 0: one audio input, three audio outputs, one event bus each way.
TEST(Vst3Instance, BusesFollowTheCurrentLayout) {
    Host host;
    auto& comp = host.component;
    struct Case {
        std::int32_t media, direction, count;
    };
    // A new instance has layout 0: main input, main output and two channel outputs.
    for (const auto& k : {Case{V3_AUDIO, V3_INPUT, 1}, Case{V3_AUDIO, V3_OUTPUT, 3},
                          Case{V3_EVENT, V3_INPUT, 1}, Case{V3_EVENT, V3_OUTPUT, 1}}) {
        EXPECT_EQ(comp->get_bus_count(comp.get(), k.media, k.direction), k.count);
    }
    v3_bus_info info{};
    ASSERT_EQ(comp->get_bus_info(comp.get(), V3_AUDIO, V3_INPUT, 0, &info), V3_OK);
    EXPECT_EQ(test::vst3_ascii(info.bus_name), "Sidechain");
    ASSERT_EQ(comp->get_bus_info(comp.get(), V3_AUDIO, V3_OUTPUT, 0, &info), V3_OK);
    EXPECT_EQ(test::vst3_ascii(info.bus_name), "Master Mix");
    EXPECT_EQ(info.bus_type, V3_MAIN);
    EXPECT_EQ(info.channel_count, 2);
    // Output 2 is the second channel output, an aux bus; index 3 is past the three outputs.
    ASSERT_EQ(comp->get_bus_info(comp.get(), V3_AUDIO, V3_OUTPUT, 2, &info), V3_OK);
    EXPECT_EQ(test::vst3_ascii(info.bus_name), "Ch 2");
    EXPECT_EQ(info.bus_type, V3_AUX);
    ASSERT_EQ(comp->get_bus_info(comp.get(), V3_EVENT, V3_INPUT, 0, &info), V3_OK);
    EXPECT_EQ(test::vst3_ascii(info.bus_name), "Note Input");
    EXPECT_EQ(info.channel_count, 16);
    EXPECT_EQ(info.flags, std::uint32_t(V3_DEFAULT_ACTIVE));
    ASSERT_EQ(comp->get_bus_info(comp.get(), V3_EVENT, V3_OUTPUT, 0, &info), V3_OK);
    EXPECT_EQ(test::vst3_ascii(info.bus_name), "Note Output");
    EXPECT_EQ(comp->get_bus_info(comp.get(), V3_AUDIO, V3_OUTPUT, 3, &info), V3_INVALID_ARG);
    EXPECT_EQ(comp->activate_bus(comp.get(), V3_AUDIO, V3_OUTPUT, 2, 1), V3_OK);
    // There is only one event input, so activating index 1 is refused.
    EXPECT_EQ(comp->activate_bus(comp.get(), V3_EVENT, V3_INPUT, 1, 1), V3_INVALID_ARG);

    // The unnamed stereo layout: no input, one output named "Output".
    v3_speaker_arrangement stereo = V3_SPEAKER_L | V3_SPEAKER_R;
    auto& proc = host.processor;
    // No inputs and one stereo output select the input-less stereo layout; bus counts and names
    // follow it at once.
    ASSERT_EQ(proc->set_bus_arrangements(proc.get(), nullptr, 0, &stereo, 1), V3_OK);
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_INPUT), 0);
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_OUTPUT), 1);
    ASSERT_EQ(comp->get_bus_info(comp.get(), V3_AUDIO, V3_OUTPUT, 0, &info), V3_OK);
    EXPECT_EQ(test::vst3_ascii(info.bus_name), "Output");
    v3_speaker_arrangement arrangement = 0;
    ASSERT_EQ(proc->get_bus_arrangement(proc.get(), V3_OUTPUT, 0, &arrangement), V3_OK);
    EXPECT_EQ(arrangement, stereo);
    // This layout has no audio input, so asking for input 0's arrangement is refused.
    EXPECT_EQ(proc->get_bus_arrangement(proc.get(), V3_INPUT, 0, &arrangement), V3_INVALID_ARG);
}

TEST(Vst3Instance, ABusArrangementThatMatchesNoLayoutIsRefusedAndTheLayoutKept) {
    Host host;
    auto& proc = host.processor;
    auto& comp = host.component;
    const v3_speaker_arrangement stereo = V3_SPEAKER_L | V3_SPEAKER_R;
    v3_speaker_arrangement in[1] = {stereo};
    v3_speaker_arrangement out[3] = {stereo, V3_SPEAKER_M, stereo};
    // A mono middle output matches no layout, and neither do two stereo outputs; each refusal
    // keeps layout 0, so three outputs remain.
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), in, 1, out, 3), V3_FALSE);
    v3_speaker_arrangement two_out[2] = {stereo, stereo};
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), in, 1, two_out, 2), V3_FALSE);
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_OUTPUT), 3);
    // A negative count, or a null array with a nonzero count, is an invalid argument rather than a
    // mismatch.
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), in, -1, out, 3), V3_INVALID_ARG);
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), nullptr, 1, out, 3), V3_INVALID_ARG);
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), in, 1, nullptr, 3), V3_INVALID_ARG);

    // The full request selects layout 0 again; while active nothing changes.
    out[1] = stereo;
    // With out[1] stereo again the request is exactly layout 0 and is accepted.
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), in, 1, out, 3), V3_OK);
    auto setup = test::vst3_setup(48000, 512);
    ASSERT_EQ(proc->setup_processing(proc.get(), &setup), V3_OK);
    ASSERT_EQ(comp->set_active(comp.get(), 1), V3_OK);
    // While active even a request that names a valid layout gets V3_FALSE, and the bus count stays
    // at 3.
    EXPECT_EQ(proc->set_bus_arrangements(proc.get(), nullptr, 0, out, 1), V3_FALSE);
    EXPECT_EQ(comp->get_bus_count(comp.get(), V3_AUDIO, V3_OUTPUT), 3);
    // Deactivating leaves the instance inactive when it is destroyed.
    EXPECT_EQ(comp->set_active(comp.get(), 0), V3_OK);
}

TEST(Vst3Instance, ActivationNeedsASetupAndPassesItsRateOn) {
    Host host;
    auto& comp = host.component;
    auto& proc = host.processor;
    auto& calls = *host.module.calls;
    // Without a prior setup activation fails and the body's initialize is never reached.
    EXPECT_EQ(comp->set_active(comp.get(), 1), V3_FALSE);
    EXPECT_TRUE(calls.initialize.empty());

    // A null setup and a sample rate of zero are both refused before any activation.
    EXPECT_EQ(proc->setup_processing(proc.get(), nullptr), V3_INVALID_ARG);
    auto zero = test::vst3_setup(0.0, 512);
    EXPECT_EQ(proc->setup_processing(proc.get(), &zero), V3_INVALID_ARG);

    auto setup = test::vst3_setup(48000.0, 512);
    ASSERT_EQ(proc->setup_processing(proc.get(), &setup), V3_OK);
    ASSERT_EQ(comp->set_active(comp.get(), 1), V3_OK);
    ASSERT_EQ(calls.initialize.size(), 1u);
    // The rate reaches initialize as a float, the host's maximum block size is passed on, no
    // minimum block size is given and realtime mode is mapped to ProcessMode::Realtime.
    EXPECT_EQ(calls.initialize[0].sample_rate, 48000.f);
    EXPECT_EQ(calls.initialize[0].max_block_size, 512u);
    EXPECT_FALSE(calls.initialize[0].min_block_size);
    EXPECT_EQ(calls.initialize[0].process_mode, ProcessMode::Realtime);

    EXPECT_EQ(comp->set_active(comp.get(), 0), V3_OK);
    EXPECT_EQ(calls.deactivate, 1);
    // A second setup in offline mode at 96000 Hz, followed by activation, gives a second
    // initialize with the new rate and mode.
    auto offline = test::vst3_setup(96000.0, 4096, V3_OFFLINE);
    ASSERT_EQ(proc->setup_processing(proc.get(), &offline), V3_OK);
    ASSERT_EQ(comp->set_active(comp.get(), 1), V3_OK);
    ASSERT_EQ(calls.initialize.size(), 2u);
    EXPECT_EQ(calls.initialize[1].sample_rate, 96000.f);
    EXPECT_EQ(calls.initialize[1].process_mode, ProcessMode::Offline);

    // Only 32-bit samples are processed, and the instance reports no latency and no tail.
    EXPECT_EQ(proc->can_process_sample_size(proc.get(), V3_SAMPLE_32), V3_OK);
    EXPECT_EQ(proc->can_process_sample_size(proc.get(), V3_SAMPLE_64), V3_FALSE);
    EXPECT_EQ(proc->get_latency_samples(proc.get()), 0u);
    EXPECT_EQ(proc->get_tail_samples(proc.get()), 0u);
}

TEST(Vst3Instance, StateRoundTripsThroughTheHostsStream) {
    Host host;
    auto& comp = host.component;
    auto& params = host.params();
    params.gain.set_plain_value(0.125f);
    params.wave.set_plain_value(2.f);
    {
        // notes is guarded by fields_mutex, so it is written under the lock.
        std::lock_guard lock(params.fields_mutex);
        params.notes = "kick on every beat";
    }
    Vst3HostStream saved;
    ASSERT_EQ(comp->get_state(comp.get(), saved.stream()), V3_OK);

    Host other;
    // The stream serves reads in pieces of 700 bytes, so set_state must keep reading until the
    // whole state has arrived.
    Vst3HostStream load(saved.bytes, 700);  // the host hands it over in pieces
    ASSERT_EQ(other.component->set_state(other.component.get(), load.stream()), V3_OK);
    EXPECT_FLOAT_EQ(other.params().gain.value(), 0.125f);
    EXPECT_EQ(other.params().wave.plain_value(), 2.f);
    EXPECT_EQ(other.params().notes, "kick on every beat");
    // A host whose last read reports kResultFalse still hands over the whole state.
    other.params().gain.set_plain_value(0.9f);
    // gain was moved to 0.9 first, so reading 0.125 again shows this load with 50-byte pieces and
    // a false result on the last read took effect.
    Vst3HostStream false_at_end(saved.bytes, 50);
    false_at_end.false_at_end = true;
    ASSERT_EQ(other.component->set_state(other.component.get(), false_at_end.stream()), V3_OK);
    EXPECT_FLOAT_EQ(other.params().gain.value(), 0.125f);
    // The controller side takes the same state without complaint.
    Vst3HostStream again(saved.bytes);
    // The controller side accepts the component's state as well.
    EXPECT_EQ(other.controller->set_component_state(other.controller.get(), again.stream()), V3_OK);

    // A cut-off or foreign state changes nothing.
    for (const std::string& bad :
         {saved.bytes.substr(0, saved.bytes.size() / 2), std::string("not a state")}) {
        // Half the saved bytes or foreign text must fail as a whole, leaving gain at the 0.125 of
        // the last good load.
        Vst3HostStream stream(bad);
        EXPECT_EQ(other.component->set_state(other.component.get(), stream.stream()), V3_FALSE);
        EXPECT_FLOAT_EQ(other.params().gain.value(), 0.125f);
    }
    // A null stream is an invalid argument.
    EXPECT_EQ(other.component->set_state(other.component.get(), nullptr), V3_INVALID_ARG);
}

TEST(Vst3Instance, AStateLoadedAfterActivationInitialisesAgain) {
    Host host;
    auto setup = test::vst3_setup(48000.0, 256);
    Vst3HostStream saved;
    ASSERT_EQ(host.component->get_state(host.component.get(), saved.stream()), V3_OK);

    Vst3HostStream before(saved.bytes);
    // A state loaded before activation does not initialize the body.
    ASSERT_EQ(host.component->set_state(host.component.get(), before.stream()), V3_OK);
    EXPECT_TRUE(host.module.calls->initialize.empty());

    ASSERT_EQ(host.processor->setup_processing(host.processor.get(), &setup), V3_OK);
    ASSERT_EQ(host.component->set_active(host.component.get(), 1), V3_OK);
    Vst3HostStream after(saved.bytes);
    // Once active, loading a state initializes the body again with the setup's rate, so initialize
    // holds two entries.
    ASSERT_EQ(host.component->set_state(host.component.get(), after.stream()), V3_OK);
    ASSERT_EQ(host.module.calls->initialize.size(), 2u);
    EXPECT_EQ(host.module.calls->initialize[1].sample_rate, 48000.f);
}

TEST(Vst3Instance, KeepsOneReferenceOnTheComponentHandler) {
    Host host;
    Vst3HostHandler first, second;
    auto& c = host.controller;
    // Setting a handler takes one reference; replacing it releases the old one, and terminate
    // releases the current one, so each handler ends at zero.
    ASSERT_EQ(c->set_component_handler(c.get(), first.handler()), V3_OK);
    EXPECT_EQ(first.refs, 1);
    ASSERT_EQ(c->set_component_handler(c.get(), second.handler()), V3_OK);
    EXPECT_EQ(first.refs, 0);
    EXPECT_EQ(second.refs, 1);
    EXPECT_EQ(v3_cpp_obj_terminate(c.get()), V3_OK);
    EXPECT_EQ(second.refs, 0);
}

TEST(Vst3Instance, ListsSixNoteExpressionsOnEveryNoteInputChannel) {
    Host host;
    auto expressions = host.component.query<v3_note_expression_controller>(v3_note_expression_controller_iid);
    ASSERT_TRUE(expressions);
    auto* e = v3_cpp_obj(expressions.get());
    // Channels 0 to 15 of note input bus 0 each list six expressions; channel 16 or bus 1 lists
    // none.
    EXPECT_EQ(e->get_note_expression_count(expressions.get(), 0, 0), 6);
    EXPECT_EQ(e->get_note_expression_count(expressions.get(), 0, 15), 6);
    EXPECT_EQ(e->get_note_expression_count(expressions.get(), 0, 16), 0);
    EXPECT_EQ(e->get_note_expression_count(expressions.get(), 1, 0), 0);

    const char* titles[] = {"Volume", "Pan", "Tuning", "Vibrato", "Expression", "Brightness"};
    for (std::int32_t i = 0; i < 6; ++i) {
        v3_note_expression_type_info info{};
        // Each expression's type id equals its list index, its range is 0 to 1 and it carries the
        // same associated parameter id.
        ASSERT_EQ(e->get_note_expression_info(expressions.get(), 0, 3, i, &info), V3_OK);
        EXPECT_EQ(info.type_id, std::uint32_t(i));
        EXPECT_EQ(test::vst3_ascii(info.title), titles[i]);
        EXPECT_EQ(info.value_desc.minimum, 0.0);
        EXPECT_EQ(info.value_desc.maximum, 1.0);
        EXPECT_EQ(info.associated_parameter_id, 0xFFFFFFFFu);
    }
    v3_note_expression_type_info info{};
    // Index 6 is past the six expressions.
    EXPECT_EQ(e->get_note_expression_info(expressions.get(), 0, 0, 6, &info), V3_INVALID_ARG);

    v3_str_128 text{};
    // Pan 0.25 is turned into text and parsed back to 0.25; an unknown type id 99 is refused.
    ASSERT_EQ(e->get_note_expression_string_by_value(expressions.get(), 0, 0, V3_NOTE_EXP_PAN, 0.25, text),
              V3_OK);
    double value = 0;
    ASSERT_EQ(e->get_note_expression_value_by_string(expressions.get(), 0, 0, V3_NOTE_EXP_PAN, text, &value),
              V3_OK);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_EQ(e->get_note_expression_string_by_value(expressions.get(), 0, 0, 99, 0.25, text),
              V3_INVALID_ARG);
}

TEST(Vst3Instance, AsksForTempoTransportAndMusicalPosition) {
    Host host;
    auto requirements =
        host.component.query<v3_process_context_requirements>(v3_process_context_requirements_iid);
    // The flags must at least ask for tempo, project time and transport state; other bits are not
    // checked.
    const std::uint32_t flags =
        v3_cpp_obj(requirements.get())->get_process_context_requirements(requirements.get());
    EXPECT_NE(flags & V3_PROCESS_CTX_NEED_TEMPO, 0u);
    EXPECT_NE(flags & V3_PROCESS_CTX_NEED_PROJECT_TIME, 0u);
    EXPECT_NE(flags & V3_PROCESS_CTX_NEED_TRANSPORT_STATE, 0u);
}

}  // namespace
}  // namespace varek
