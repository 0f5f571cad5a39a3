/*
 * Tests the CLAP entry layer over the fake body from fake_plugin.h: ClapLibrary's factory lookup
 * and descriptor, the factory's create_plugin, and the extensions a ClapInstance answers. Every
 * library here shares one static definition whose construct wraps the fake's, counting calls and
 * throwing on demand, and one FakeCalls record that outlives each instance. Tests that read
 * recorded pieces clear them first, and any test that sets to_send clears it afterwards. ClapRig
 * creates and initialises one instance per test; tests that process call activate and
 * start_processing first and stop and deactivate before the rig is destroyed. Host-side effects
 * are read back from ClapTestHost's counters and log.
 */
#include "framework/clap/clap_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "clap/ext/audio-ports.h"
#include "clap/ext/latency.h"
#include "clap/ext/note-ports.h"
#include "fake_plugin.h"
#include "framework/clap/clap_extensions.h"
#include "framework/clap/clap_instance.h"
#include "framework/params/host_param_id.h"
#include "support/clap_test_host.h"

namespace varek {
namespace {

using test::ClapAudio;
using test::ClapInputEvents;
using test::ClapMemoryStream;
using test::ClapOutputEvents;
using test::ClapTestHost;
using test::FakeCalls;

// One record shared by every instance built from the definition, because the definition captures
// it once; tests therefore clear its fields instead of replacing it.
std::shared_ptr<FakeCalls> g_calls = std::make_shared<FakeCalls>();
// Counts calls to construct, including ones that throw, so a test can tell an id that never
// reached construct from a build that failed.
std::atomic<int> g_constructions{0};
// Shared with every library in the file, so a test that sets it must clear it again before the
// next creation.
std::atomic<bool> g_construction_throws{false};

// Built on the first call as a function-local static and returned by reference, so every
// ClapLibrary in this file sees the same wrapped construct and the same counters.
const PluginDefinition& fake_library_definition() {
    static const PluginDefinition definition = [] {
        auto d = test::fake_definition(g_calls);
        auto build = d.construct;
        // The wrapper captures a copy of the fake's construct in build; calling d.construct inside
        // it would call the wrapper itself after the assignment.
        d.construct = [build]() -> Result<std::unique_ptr<Plugin>> {
            ++g_constructions;
            if (g_construction_throws) throw std::runtime_error("the kit could not be built");
            return build();
        };
        return d;
    }();
    return definition;
}

// get_factory returns an untyped pointer; this casts it to the plugin factory, and it is null for
// any id other than the exact one.
const clap_plugin_factory_t* factory_of(const ClapLibrary& library) {
    return static_cast<const clap_plugin_factory_t*>(library.get_factory(CLAP_PLUGIN_FACTORY_ID));
}

TEST(ClapLibrary, AnswersOnlyTheExactFactoryId) {
    ClapLibrary library(fake_library_definition);
    // init is expected to succeed even though the path names no file.
    EXPECT_TRUE(library.init("/nowhere/fake.clap"));
    EXPECT_NE(library.get_factory("clap.plugin-factory"), nullptr);
    // Near misses, a changed case and the empty string are all refused: the id must match exactly.
    for (const char* id : {"clap.plugin-factoryx", "clap.plugin-factor", "CLAP.plugin-factory", ""}) {
        EXPECT_EQ(library.get_factory(id), nullptr) << id;
    }
    EXPECT_EQ(library.get_factory(nullptr), nullptr);
    library.deinit();
}

// Eight threads ask for descriptor 0 before anything else touches the factory; every one must get
// the same pointer, so the descriptor is built once however the first calls race.
TEST(ClapLibrary, BuildsOneDescriptorEvenForConcurrentFirstCallers) {
    ClapLibrary library(fake_library_definition);
    const auto* factory = factory_of(library);
    std::vector<const clap_plugin_descriptor_t*> seen(8, nullptr);
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        callers.emplace_back([&, i] { seen[i] = factory->get_plugin_descriptor(factory, 0); });
    }
    for (auto& t : callers) t.join();
    for (const auto* d : seen) EXPECT_EQ(d, seen[0]);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), seen[0]);
    // Index 1 is past the single plug-in the factory lists.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);

    const auto& d = *seen[0];
    EXPECT_EQ(d.clap_version.major, 1u);
    EXPECT_EQ(d.clap_version.minor, 2u);
    EXPECT_EQ(d.clap_version.revision, 2u);
    EXPECT_STREQ(d.id, "org.example.fake");
    EXPECT_STREQ(d.name, "Fake Synth");
    EXPECT_STREQ(d.vendor, "Fake Vendor");
    EXPECT_STREQ(d.url, "https://example.org/fake");
    // The identity sets a url and an email, yet manual_url repeats the url and support_url stays
    // null.
    EXPECT_STREQ(d.manual_url, "https://example.org/fake");
    EXPECT_EQ(d.support_url, nullptr);
    EXPECT_STREQ(d.version, "1.2.3");
    EXPECT_STREQ(d.description, "A plug-in that only records");
    EXPECT_STREQ(d.features[0], "instrument");
    EXPECT_STREQ(d.features[1], "synthesizer");
    // The features come from FAKE_FEATURES in order, with a null terminator after the last.
    EXPECT_EQ(d.features[2], nullptr);
}

// Wrong ids (null, different case, trailing space) return null without calling construct; a
// construct that throws makes create_plugin return null, and the factory still creates afterwards.
TEST(ClapLibrary, CreatesInstancesOnlyForTheExactIdAndSurvivesAFailedConstruction) {
    ClapLibrary library(fake_library_definition);
    const auto* factory = factory_of(library);
    ClapTestHost host;
    const int before = g_constructions;
    EXPECT_EQ(factory->create_plugin(factory, host.host(), nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "ORG.example.fake"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "org.example.fake "), nullptr);
    EXPECT_EQ(g_constructions, before);  // nothing built for a wrong id

    g_construction_throws = true;
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "org.example.fake"), nullptr);
    g_construction_throws = false;
    // before + 1: the throwing attempt reached construct exactly once.
    EXPECT_EQ(g_constructions, before + 1);

    const clap_plugin_t* plugin = factory->create_plugin(factory, host.host(), "org.example.fake");
    ASSERT_NE(plugin, nullptr);
    // The instance carries its own copy of the descriptor.
    EXPECT_NE(plugin->desc, factory->get_plugin_descriptor(factory, 0));
    EXPECT_STREQ(plugin->desc->id, "org.example.fake");
    EXPECT_EQ(plugin->desc->support_url, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    plugin->destroy(plugin);
}

// One created and initialised instance of the fake body.
struct ClapRig {
    // ClapRig is declared before host and plugin, so a test's rig is destroyed after the test body
    // has finished with the instance.
    ClapLibrary library{fake_library_definition};
    ClapTestHost host;
    const clap_plugin_t* plugin = nullptr;

    ClapRig() {
        const auto* factory = factory_of(library);
        plugin = factory->create_plugin(factory, host.host(), "org.example.fake");
        EXPECT_NE(plugin, nullptr);
        EXPECT_TRUE(plugin->init(plugin));
    }
    // destroy runs in the destructor body, before the host and library members are themselves
    // destroyed, so the instance goes while both still exist.
    ~ClapRig() { plugin->destroy(plugin); }
    template <class T>
    const T* ext(const char* id) const {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }
};

TEST(ClapInstance, AnswersItsExtensionsAndNoOthers) {
    ClapRig rig;
    // Nine extensions are offered; gui, voice-info, an id with a trailing space and the empty id
    // are refused.
    for (const char* id :
         {"clap.audio-ports", "clap.audio-ports-config", "clap.note-ports", "clap.params", "clap.state",
          "clap.latency", "clap.tail", "clap.render", "clap.remote-controls/2"}) {
        EXPECT_NE(rig.plugin->get_extension(rig.plugin, id), nullptr) << id;
    }
    for (const char* id : {"clap.gui", "clap.voice-info", "clap.params ", ""}) {
        EXPECT_EQ(rig.plugin->get_extension(rig.plugin, id), nullptr) << id;
    }
    EXPECT_EQ(rig.ext<clap_plugin_latency_t>(CLAP_EXT_LATENCY)->get(rig.plugin), 0u);
    EXPECT_EQ(rig.ext<clap_plugin_tail_t>(CLAP_EXT_TAIL)->get(rig.plugin), 0u);
    const auto* render = rig.ext<clap_plugin_render_t>(CLAP_EXT_RENDER);
    EXPECT_FALSE(render->has_hard_realtime_requirement(rig.plugin));
    // Latency and tail are 0, there is no hard realtime requirement, offline rendering is
    // accepted, and the instance offers no remote-control pages.
    EXPECT_TRUE(render->set(rig.plugin, CLAP_RENDER_OFFLINE));
    const auto* remote = rig.ext<clap_plugin_remote_controls_t>(CLAP_EXT_REMOTE_CONTROLS);
    EXPECT_EQ(remote->count(rig.plugin), 0u);
    clap_remote_controls_page_t page;
    EXPECT_FALSE(remote->get(rig.plugin, 0, &page));

    const auto* notes = rig.ext<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    // Both directions have one note port, id 0, accepting the CLAP and MIDI dialects and
    // preferring CLAP; index 1 is refused.
    for (bool is_input : {true, false}) {
        ASSERT_EQ(notes->count(rig.plugin, is_input), 1u);
        clap_note_port_info_t info;
        ASSERT_TRUE(notes->get(rig.plugin, 0, is_input, &info));
        EXPECT_EQ(info.id, 0u);
        EXPECT_EQ(info.supported_dialects, std::uint32_t(CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI));
        EXPECT_EQ(info.preferred_dialect, std::uint32_t(CLAP_NOTE_DIALECT_CLAP));
        EXPECT_STREQ(info.name, is_input ? "Note Input" : "Note Output");
        EXPECT_FALSE(notes->get(rig.plugin, 1, is_input, &info));
    }
}

TEST(ClapInstance, ListsLayoutsAsConfigsAndFollowsTheSelectedOne) {
    ClapRig rig;
    const auto* configs = rig.ext<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
    const auto* ports = rig.ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    // The two configs are FAKE_LAYOUTS. Multi-Out has a sidechain input and three outputs (main
    // plus two aux). The unnamed stereo layout is reported as "Stereo", with no input and one
    // output.
    ASSERT_EQ(configs->count(rig.plugin), 2u);
    clap_audio_ports_config_t config;
    ASSERT_TRUE(configs->get(rig.plugin, 0, &config));
    EXPECT_EQ(config.id, 0u);
    EXPECT_STREQ(config.name, "Multi-Out");
    EXPECT_EQ(config.input_port_count, 1u);
    EXPECT_EQ(config.output_port_count, 3u);
    EXPECT_TRUE(config.has_main_input);
    EXPECT_STREQ(config.main_output_port_type, CLAP_PORT_STEREO);
    ASSERT_TRUE(configs->get(rig.plugin, 1, &config));
    EXPECT_STREQ(config.name, "Stereo");
    EXPECT_FALSE(config.has_main_input);
    EXPECT_EQ(config.output_port_count, 1u);
    EXPECT_FALSE(configs->get(rig.plugin, 2, &config));

    // The new instance starts with layout 0.
    clap_audio_port_info_t info;
    // Layout 0's output 0 is the main "Master Mix" with the main flag and no in-place pair; output
    // 2 is the second aux "Ch 2" with no flags; input 0 is "Sidechain".
    ASSERT_EQ(ports->count(rig.plugin, false), 3u);
    ASSERT_TRUE(ports->get(rig.plugin, 0, false, &info));
    EXPECT_STREQ(info.name, "Master Mix");
    EXPECT_EQ(info.flags, std::uint32_t(CLAP_AUDIO_PORT_IS_MAIN));
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_EQ(info.in_place_pair, CLAP_INVALID_ID);
    ASSERT_TRUE(ports->get(rig.plugin, 2, false, &info));
    EXPECT_STREQ(info.name, "Ch 2");
    EXPECT_EQ(info.flags, 0u);
    ASSERT_TRUE(ports->get(rig.plugin, 0, true, &info));
    EXPECT_STREQ(info.name, "Sidechain");

    // Selecting a config id that does not exist fails; selecting 1 changes what audio-ports
    // reports, down to one output named "Output".
    EXPECT_FALSE(configs->select(rig.plugin, 2));
    ASSERT_TRUE(configs->select(rig.plugin, 1));
    EXPECT_EQ(ports->count(rig.plugin, true), 0u);
    ASSERT_EQ(ports->count(rig.plugin, false), 1u);
    ASSERT_TRUE(ports->get(rig.plugin, 0, false, &info));
    EXPECT_STREQ(info.name, "Output");
}

TEST(ClapInstance, DescribesParametersAndConvertsValuesAndTexts) {
    ClapRig rig;
    const auto* params = rig.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    // Five parameters, in param_map order; each id is host_param_id of its identifier, and the
    // module is the path given in the map.
    ASSERT_EQ(params->count(rig.plugin), 5u);

    struct Case {
        std::uint32_t index;
        const char* identifier;
        const char* name;
        const char* module;
        double max;
        std::uint32_t flags;
    };
    // Worked case: steps has range 1..64, so the host sees 0..63 and the default 16 reads back as
    // 15; floats and bools span 0..1, and the three-choice enum spans 0..2.
    const Case cases[] = {
        {0, "gain", "Gain", "", 1.0, CLAP_PARAM_IS_AUTOMATABLE},
        {1, "cutoff_1", "Cutoff", "Channels 1/Filter", 1.0, CLAP_PARAM_IS_AUTOMATABLE},
        {2, "steps_1", "Steps", "Channels 1", 63.0, CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED},
        {3, "enabled", "Enabled", "", 1.0, CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED},
        {4, "wave_1", "Wave", "Channels 1/Voice A", 2.0,
         CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | VAREK_CLAP_PARAM_IS_ENUM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(rig.plugin, c.index, &info));
        EXPECT_EQ(info.id, host_param_id(c.identifier));
        EXPECT_STREQ(info.name, c.name);
        EXPECT_STREQ(info.module, c.module);
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, c.max);
        EXPECT_EQ(info.flags, c.flags);
    }
    clap_param_info_t info;
    // Index 5 is one past the last parameter.
    EXPECT_FALSE(params->get_info(rig.plugin, 5, &info));

    // Values and texts, both ways.
    const clap_id steps = host_param_id("steps_1");
    const clap_id wave = host_param_id("wave_1");
    double value = -1;
    ASSERT_TRUE(params->get_value(rig.plugin, steps, &value));
    EXPECT_EQ(value, 15.0);  // 16 on a 1..64 range
    char text[64];
    // On the host's step scale, 2.0 is the third choice "Square" and "Saw" parses to 1.0; unknown
    // text and an unknown id both fail.
    ASSERT_TRUE(params->value_to_text(rig.plugin, wave, 2.0, text, sizeof text));
    EXPECT_STREQ(text, "Square");
    ASSERT_TRUE(params->text_to_value(rig.plugin, wave, "Saw", &value));
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(params->text_to_value(rig.plugin, wave, "Banjo", &value));
    EXPECT_FALSE(params->get_value(rig.plugin, 12345, &value));
    // A text cut to the host's buffer stays terminated.
    ASSERT_TRUE(params->value_to_text(rig.plugin, wave, 2.0, text, 3));
    EXPECT_STREQ(text, "Sq");

    // Changes outside a block take effect at once.
    ClapInputEvents in;
    // Outside processing, flush applies input values at once; the unknown id 999 is skipped
    // without failing the rest.
    in.param_value(0, steps, 40.0);
    in.param_value(0, 999, 1.0);  // unknown: skipped
    params->flush(rig.plugin, in.list(), nullptr);
    ASSERT_TRUE(params->get_value(rig.plugin, steps, &value));
    EXPECT_EQ(value, 40.0);
}

TEST(ClapInstance, EditorEditsReachTheHostAsGesturesAndValues) {
    ClapRig rig;
    auto& clap = ClapInstance::from(rig.plugin);
    auto& params = static_cast<test::FakeParams&>(clap.instance().params_object());
    const auto* host_params = rig.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    const clap_id wave = host_param_id("wave_1");

    // Not processing: the edit applies at once and the host is asked to flush.
    set_parameter(clap.param_setter(), params.wave, 1.f, SetGesture::PerParameter);
    EXPECT_EQ(params.wave.index(), 2);
    EXPECT_EQ(rig.host.flushes_requested, 3);
    ClapOutputEvents out;
    // Flushing with no input drains the queued events in order, and the value goes out as the step
    // number 2.0, not the normalised 1.0.
    host_params->flush(rig.plugin, nullptr, out.list());
    ASSERT_EQ(out.params.size(), 3u);
    EXPECT_EQ(out.params[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.params[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.params[1].param_id, wave);
    EXPECT_EQ(out.params[1].value, 2.0);  // the host's step number
    EXPECT_EQ(out.params[2].type, CLAP_EVENT_PARAM_GESTURE_END);

    // Processing: the next block carries it, and no flush is asked for.
    ASSERT_TRUE(rig.plugin->activate(rig.plugin, 44100.0, 1, 64));
    ASSERT_TRUE(rig.plugin->start_processing(rig.plugin));
    // With no gesture only a value event is queued. While processing, no further flush request is
    // added, and the change waits for the next block.
    set_parameter(clap.param_setter(), params.gain, 0.75f, SetGesture::None);
    EXPECT_EQ(rig.host.flushes_requested, 3);
    ClapAudio audio(1, 3, 64);
    ClapOutputEvents block_out;
    const auto process = audio.process(64, nullptr, nullptr, block_out.list());
    // The block carries the pending gain change out as one value event, and the fake writes 0.75
    // into every output sample.
    EXPECT_EQ(rig.plugin->process(rig.plugin, &process), CLAP_PROCESS_CONTINUE);
    ASSERT_EQ(block_out.params.size(), 1u);
    EXPECT_EQ(block_out.params[0].param_id, host_param_id("gain"));
    EXPECT_EQ(block_out.params[0].value, 0.75);
    EXPECT_EQ(audio.output(0, 0)[0], 0.75f);
    rig.plugin->stop_processing(rig.plugin);
    rig.plugin->deactivate(rig.plugin);
}

TEST(ClapInstance, SavesAndLoadsStateThroughHostStreams) {
    ClapRig rig;
    const auto* params = rig.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    const auto* state = rig.ext<clap_plugin_state_t>(CLAP_EXT_STATE);
    ClapInputEvents in;
    in.param_value(0, host_param_id("gain"), 0.125);
    params->flush(rig.plugin, in.list(), nullptr);

    // The host stream takes at most 7 bytes per write, so saving must go through partial writes;
    // reading back delivers 5 bytes at a time.
    ClapMemoryStream saved({}, 7);  // a host that takes 7 bytes at a time
    ASSERT_TRUE(state->save(rig.plugin, saved.out()));

    in.clear();
    in.param_value(0, host_param_id("gain"), 0.9);
    params->flush(rig.plugin, in.list(), nullptr);
    ClapMemoryStream reading(saved.bytes, 5);
    // Loading restores gain 0.125 over the 0.9 set after saving, and asks the host for one
    // parameter rescan.
    ASSERT_TRUE(state->load(rig.plugin, reading.in()));
    double value = 0;
    ASSERT_TRUE(params->get_value(rig.plugin, host_param_id("gain"), &value));
    EXPECT_EQ(value, 0.125);
    EXPECT_EQ(rig.host.param_rescans, 1);

    // An empty stream, garbage and half of a valid save are each refused, leave gain at 0.125, and
    // each add a line to the host's log.
    for (std::string bad :
         {std::string(), std::string("garbage"), saved.bytes.substr(0, saved.bytes.size() / 2)}) {
        ClapMemoryStream stream(bad);
        EXPECT_FALSE(state->load(rig.plugin, stream.in()));
    }
    ASSERT_TRUE(params->get_value(rig.plugin, host_param_id("gain"), &value));
    EXPECT_EQ(value, 0.125);
    EXPECT_EQ(rig.host.log_lines().size(), 3u);  // each refusal reached the host's log
}

TEST(ClapInstance, ProcessSplitsAtParameterChangesAndNotesAndSendsNotes) {
    g_calls->pieces.clear();
    ClapRig rig;
    ASSERT_TRUE(rig.plugin->activate(rig.plugin, 48000.0, 1, 256));
    ASSERT_TRUE(rig.plugin->start_processing(rig.plugin));
    // to_send schedules a note-on at time 10 of piece 0 and a note-off at time 5 of piece 2;
    // output times add the piece start, so the note-off lands at 100 + 5 = 105.
    g_calls->to_send = {{0, note_on_event(10, 9, 36, 1.f)}, {2, note_off_event(5, 9, 37, 0.f)}};

    ClapAudio audio(1, 3, 256);
    ClapInputEvents in;
    // MIDI status 0x92 is a note-on on channel 2. Splits at 20, 100 and 120 give pieces of 20, 80,
    // 20 and 136 frames, summing to 256.
    in.midi(20, 0x92, 36, 127);
    in.param_value(100, host_param_id("gain"), 0.25);
    in.note_on(120, 38, 0.5, 3);
    ClapOutputEvents out;
    const auto transport = test::clap_transport(true, 120.0, 4.0);
    const auto process = audio.process(256, &transport, in.list(), out.list());
    EXPECT_EQ(rig.plugin->process(rig.plugin, &process), CLAP_PROCESS_CONTINUE);

    ASSERT_EQ(g_calls->pieces.size(), 4u);
    EXPECT_EQ(g_calls->pieces[0].frames, 20u);
    EXPECT_EQ(g_calls->pieces[1].frames, 80u);
    EXPECT_EQ(g_calls->pieces[2].frames, 20u);
    EXPECT_EQ(g_calls->pieces[3].frames, 136u);
    // The default gain 0.5 holds through sample 99, and from sample 100 the new 0.25 is written,
    // in aux port 2 as well.
    EXPECT_EQ(audio.output(0, 0)[99], 0.5f);
    EXPECT_EQ(audio.output(0, 1)[100], 0.25f);
    EXPECT_EQ(audio.output(2, 1)[255], 0.25f);
    ASSERT_EQ(g_calls->pieces[1].events.size(), 1u);
    EXPECT_EQ(g_calls->pieces[1].events[0].note, 36);
    // Events are retimed relative to their piece's start, so the note at 20 reaches piece 1 at
    // timing 0.
    EXPECT_EQ(g_calls->pieces[1].events[0].channel, 2);
    EXPECT_EQ(g_calls->pieces[1].events[0].timing, 0u);
    ASSERT_EQ(g_calls->pieces[3].events.size(), 1u);
    EXPECT_EQ(g_calls->pieces[3].events[0].timing, 0u);
    EXPECT_FLOAT_EQ(g_calls->pieces[3].events[0].velocity, 0.5f);
    EXPECT_TRUE(g_calls->pieces[0].transport.playing);
    // At 120 bpm that is 2 beats per second, so 100 samples at 48000 Hz move the position from
    // beat 4 by 100/48000 × 2.
    EXPECT_DOUBLE_EQ(*g_calls->pieces[2].transport.pos_beats, 4.0 + 100.0 / 48000.0 * 2.0);

    ASSERT_EQ(out.notes.size(), 2u);
    EXPECT_EQ(out.notes[0].header.type, CLAP_EVENT_NOTE_ON);
    EXPECT_EQ(out.notes[0].header.time, 10u);
    EXPECT_EQ(out.notes[0].channel, 9);
    EXPECT_EQ(out.notes[0].key, 36);
    // Notes the body sends reach the host with note_id -1.
    EXPECT_EQ(out.notes[0].note_id, -1);
    EXPECT_EQ(out.notes[1].header.type, CLAP_EVENT_NOTE_OFF);
    EXPECT_EQ(out.notes[1].header.time, 105u);
    EXPECT_EQ(out.notes[1].key, 37);
    // Cleared so that later tests sharing g_calls send nothing.
    g_calls->to_send.clear();

    rig.plugin->stop_processing(rig.plugin);
    rig.plugin->deactivate(rig.plugin);
}

// The instance's messages reach the log the host offers: a refused
// activation says why at once, and what the audio thread noticed (a host
// that processed the instance without an activation: the block is silence
// and the body is left alone) follows at the next main-thread callback.
TEST(ClapInstance, ItsMessagesGoToTheHostsLog) {
    // Pieces are cleared so that the emptiness check below sees only this test's calls.
    g_calls->pieces.clear();
    ClapRig rig;
    // FakePlugin::initialize fails for a sample rate that is not above 0, with the reason "no
    // rate".
    EXPECT_FALSE(rig.plugin->activate(rig.plugin, 0.0, 1, 64));
    ClapAudio audio(1, 3, 64);
    ClapOutputEvents out;
    const auto process = audio.process(64, nullptr, nullptr, out.list());
    // Processing without an activation still returns CONTINUE, records no piece, and leaves all 3
    // ports × 2 channels × 64 samples at zero.
    EXPECT_EQ(rig.plugin->process(rig.plugin, &process), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(g_calls->pieces.empty());
    for (std::uint32_t port = 0; port < 3; ++port)
        for (std::uint32_t channel = 0; channel < 2; ++channel)
            for (std::uint32_t i = 0; i < 64; ++i) ASSERT_EQ(audio.output(port, channel)[i], 0.f);

    // The audio thread's message reaches the log only here, after the refusal that was logged at
    // once, hence the order of the two lines.
    rig.plugin->on_main_thread(rig.plugin);
    const std::vector<std::string> lines = rig.host.log_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "activation at 0 Hz refused: no rate");
    EXPECT_EQ(lines[1], "the host processed an instance that is not active: silence");
}

TEST(ClapInstance, AsksForTheMainThreadWhileTheBodyHasGarbageAndCollectsThere) {
    ClapRig rig;
    ASSERT_TRUE(rig.plugin->activate(rig.plugin, 48000.0, 1, 64));
    ASSERT_TRUE(rig.plugin->start_processing(rig.plugin));
    ClapAudio audio(1, 3, 64);
    ClapInputEvents in;
    ClapOutputEvents out;
    const auto block = [&] {
        const auto process = audio.process(64, nullptr, in.list(), out.list());
        EXPECT_EQ(rig.plugin->process(rig.plugin, &process), CLAP_PROCESS_CONTINUE);
    };
    block();
    // Baseline taken after a clean block, so the next check counts only what garbage causes.
    const int requested = rig.host.callbacks_requested;

    // The audio thread let something go: the block asks for a callback and
    // leaves the collecting to it.
    g_calls->garbage = 1;
    block();
    EXPECT_EQ(rig.host.callbacks_requested, requested + 1);
    EXPECT_EQ(g_calls->garbage, 1);
    rig.plugin->on_main_thread(rig.plugin);
    EXPECT_EQ(g_calls->garbage, 0);
    block();
    EXPECT_EQ(rig.host.callbacks_requested, requested + 1);

    // Deactivation collects without waiting for a callback.
    g_calls->garbage = 1;
    // Deactivation calls collect_garbage itself, so garbage reaches 0 with no callback.
    rig.plugin->stop_processing(rig.plugin);
    rig.plugin->deactivate(rig.plugin);
    EXPECT_EQ(g_calls->garbage, 0);
}

}  // namespace
}  // namespace varek
