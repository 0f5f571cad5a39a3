// The plug-in library's identity as a CLAP host finds it: the one exported
// entry, the factory, the descriptor and the extensions of an instance.

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "clap/ext/gui.h"
#include "clap/ext/note-ports.h"
#include "framework/params/host_param_id.h"
#include "loaded_plugin.h"
#include "support/dlopen_host/exported_symbols.h"
#include "support/temp_dir.h"

namespace varek::test {
namespace {

TEST(ClapEntry, TheLibraryExportsOnlyItsEntry) {
    // The set comparison ignores order and duplicates, so any extra exported name fails the test,
    // including a leaked C++ symbol.
    const auto names = exported_symbols(VAREK_PLUGIN_PATH);
    // Beside the VST3 entry points.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit", "clap_entry"}));
}

// FFmpeg and its codecs (a hundred-odd libraries) are loaded by the first
// decode, not with the library: a host's scan does not pay for them.
// What only some actions use is loaded when first used (FFmpeg, libcurl),
// and the standalone's audio back-ends stay out: each of these brings dozens
// of libraries into a host's scan.
TEST(ClapEntry, TheLibraryNeedsNoFfmpegCurlOrAudioBackendLibrary) {
    const auto names = needed_libraries(VAREK_PLUGIN_PATH);
    // An empty list would let the loop below pass without checking anything, so the dependency
    // reader must have found at least one library.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        // These are prefix matches: "libav" covers libavcodec, libavformat and the other FFmpeg
        // libraries, and "libsw" covers libswscale and libswresample.
        for (const char* unwanted : {"libav", "libsw", "libcurl", "librtaudio", "libjack", "libpulse"}) {
            EXPECT_FALSE(name.starts_with(unwanted)) << name;
        }
    }
}

TEST(ClapEntry, AnswersTheFactoryIdExactly) {
    auto& library = shared_library();
    ASSERT_TRUE(library.ok()) << library.error();
    const auto* entry = library.entry();
    // The entry must declare CLAP 1.2.2 exactly; the descriptor below repeats the same check.
    EXPECT_EQ(entry->clap_version.major, 1u);
    EXPECT_EQ(entry->clap_version.minor, 2u);
    EXPECT_EQ(entry->clap_version.revision, 2u);
    EXPECT_EQ(entry->get_factory("clap.plugin-factory"), library.factory());
    // Near misses are a trailing dot, a truncated id, a different case and another factory's id.
    // Each must give null, so the lookup has to compare the whole string, case-sensitively.
    for (const char* id : {"clap.plugin-factory.", "clap.plugin-factor", "Clap.plugin-factory",
                           "clap.preset-discovery-factory/2"}) {
        EXPECT_EQ(entry->get_factory(id), nullptr) << id;
    }
    EXPECT_EQ(entry->get_factory(nullptr), nullptr);
}

TEST(ClapEntry, DescribesTheInstrument) {
    const auto* factory = shared_library().factory();
    ASSERT_NE(factory, nullptr);
    // Exactly one plug-in is offered, so index 1 is already out of range.
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    const auto* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    // A second call must return the same pointer: the descriptor is built once and kept, not
    // rebuilt on each call.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), d);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_EQ(d->clap_version.revision, 2u);
    EXPECT_STREQ(d->id, "com.varek.mirelo");
    EXPECT_STREQ(d->name, "VAReK Drum Synth");
    EXPECT_STREQ(d->vendor, "VAReK");
    EXPECT_STREQ(d->version, "0.1.0-alpha");
    // EXPECT_STREQ compares the text, so url and manual_url may be separate buffers but must hold
    // the same non-empty address.
    EXPECT_STREQ(d->url, d->manual_url);
    EXPECT_GT(std::strlen(d->url), 0u);
    EXPECT_EQ(d->support_url, nullptr);
    EXPECT_GT(std::strlen(d->description), 0u);
    const char* features[] = {"instrument", "synthesizer", "drum", "stereo"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_STREQ(d->features[i], features[i]);
    // The features array must be null-terminated right after its fourth entry, because hosts walk
    // it until they reach null.
    EXPECT_EQ(d->features[4], nullptr);
}

TEST(ClapEntry, EightConcurrentFirstCallersSeeOneDescriptor) {
    // A copy of the library at another path loads afresh, with its own
    // descriptor not built yet.
    TempDir dir;
    const auto copy = dir / "fresh.clap";
    // Copying to a fresh path means this load does not reuse the descriptor the shared library has
    // already built.
    std::filesystem::copy_file(VAREK_PLUGIN_PATH, copy);
    LoadedLibrary fresh(copy);
    ASSERT_TRUE(fresh.ok()) << fresh.error();
    const auto* factory = fresh.factory();
    std::vector<const clap_plugin_descriptor_t*> seen(8);
    // The barrier holds all eight threads until each has arrived, so every first call races on
    // building the descriptor at once.
    std::barrier start(8);
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < 8; ++i) {
        callers.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = factory->get_plugin_descriptor(factory, 0);
        });
    }
    for (auto& t : callers) t.join();
    ASSERT_NE(seen[0], nullptr);
    // Every thread must get the same pointer, so concurrent first calls build one descriptor
    // between them.
    for (const auto* d : seen) EXPECT_EQ(d, seen[0]);
    // A pointer different from the shared library's shows the copy really built its own
    // descriptor.
    EXPECT_NE(seen[0], shared_library().factory()->get_plugin_descriptor(shared_library().factory(), 0));
}

TEST(ClapEntry, CreatesOnlyForTheExactId) {
    auto& library = shared_library();
    const auto* factory = library.factory();
    ClapTestHost host;
    // The cases are an all-capitals id, a changed case, a longer id, a prefix and the empty
    // string. Only the exact id creates an instance.
    for (const char* id : {"COM.VAREK.MIRELO", "com.varek.Mirelo", "com.varek.mirelo2", "com.varek", ""}) {
        EXPECT_EQ(factory->create_plugin(factory, host.host(), id), nullptr) << id;
    }
    EXPECT_EQ(factory->create_plugin(factory, host.host(), nullptr), nullptr);
}

TEST(ClapInstance, RegistersEveryParameterWithItsHashAndModulePath) {
    LoadedInstance instance;
    const auto* params = instance.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    ASSERT_NE(params, nullptr);
    const std::uint32_t count = params->count(instance.plugin());
    // Every parameter of the tree is exposed, 5107 in all.
    EXPECT_EQ(count, 5107u);
    std::set<clap_id> ids;
    std::set<std::string> modules;
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(instance.plugin(), i, &info));
        ids.insert(info.id);
        modules.insert(info.module);
        // Each id is a hash of the parameter's name, and every one must fit in 31 bits.
        EXPECT_LE(info.id, 0x7FFFFFFFu);
        if (i < 19) {
            // The first 19 parameters carry an empty module path, so hosts list them at the top
            // level.
            EXPECT_STREQ(info.module, "") << info.name;
        }
    }
    // As many distinct ids as parameters means no two names hashed to the same id.
    EXPECT_EQ(ids.size(), count);
    // Module paths nest with '/', for example a mod envelope inside a voice inside a channel.
    for (const char* module : {"Channels 1", "Channels 8/Voice B/Mod Env 2", "Channels 3/Voice A"}) {
        EXPECT_TRUE(modules.contains(module)) << module;
    }
    clap_param_info_t first;
    ASSERT_TRUE(params->get_info(instance.plugin(), 0, &first));
    EXPECT_EQ(first.id, host_param_id("gain"));
    EXPECT_STREQ(first.name, "Master Gain");
    EXPECT_FLOAT_EQ(float(first.default_value), 0.8f);
    // A float travels normalised and shows its plain text.
    char text[64];
    ASSERT_TRUE(
        params->value_to_text(instance.plugin(), host_param_id("tempo"), 100.0 / 280.0, text, sizeof text));
    EXPECT_STREQ(text, "120");
    double value = 0;
    ASSERT_TRUE(
        params->text_to_value(instance.plugin(), host_param_id("groove_template"), "Shuffle", &value));
    // A choice parses to its plain index, not a normalised fraction, so "Shuffle" gives 3.0.
    EXPECT_EQ(value, 3.0);
}

TEST(ClapInstance, OffersTheFourLayoutsAndStartsWithMultiOut) {
    LoadedInstance instance;
    const auto* configs = instance.ext<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
    const auto* ports = instance.ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(configs, nullptr);
    ASSERT_NE(ports, nullptr);
    ASSERT_EQ(configs->count(instance.plugin()), 4u);
    struct Case {
        const char* name;
        bool input;
        std::uint32_t outputs;
    };
    // These are the expected layouts in configuration order; the loop also checks that each id
    // equals its index.
    const Case cases[] = {{"Multi-Out", true, 9},
                          {"Multi-Out (No Input)", false, 9},
                          {"Stereo", true, 1},
                          {"Stereo", false, 1}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        clap_audio_ports_config_t config;
        ASSERT_TRUE(configs->get(instance.plugin(), i, &config));
        EXPECT_EQ(config.id, i);
        EXPECT_STREQ(config.name, cases[i].name);
        EXPECT_EQ(config.has_main_input, cases[i].input);
        EXPECT_EQ(config.input_port_count, cases[i].input ? 1u : 0u);
        EXPECT_EQ(config.output_port_count, cases[i].outputs);
        // Whatever the layout, the main output stays stereo.
        EXPECT_EQ(config.main_output_channel_count, 2u);
    }
    // The instance starts in configuration 0, Multi-Out: one sidechain input, and nine outputs
    // made of the master mix plus eight channel outputs.
    ASSERT_EQ(ports->count(instance.plugin(), true), 1u);
    ASSERT_EQ(ports->count(instance.plugin(), false), 9u);
    clap_audio_port_info_t info;
    ASSERT_TRUE(ports->get(instance.plugin(), 0, true, &info));
    EXPECT_STREQ(info.name, "Sidechain");
    ASSERT_TRUE(ports->get(instance.plugin(), 0, false, &info));
    EXPECT_STREQ(info.name, "Master Mix");
    for (std::uint32_t k = 1; k <= 8; ++k) {
        ASSERT_TRUE(ports->get(instance.plugin(), k, false, &info));
        EXPECT_EQ(std::string(info.name), "Ch " + std::to_string(k));
        EXPECT_EQ(info.channel_count, 2u);
    }
    // Configuration 3: stereo out, no input.
    ASSERT_TRUE(configs->select(instance.plugin(), 3));
    // After switching to configuration 3, the port lists change at once: no input, and a single
    // output renamed "Output".
    EXPECT_EQ(ports->count(instance.plugin(), true), 0u);
    ASSERT_EQ(ports->count(instance.plugin(), false), 1u);
    ASSERT_TRUE(ports->get(instance.plugin(), 0, false, &info));
    EXPECT_STREQ(info.name, "Output");
    // Only four configurations exist, so selecting index 4 is refused.
    EXPECT_FALSE(configs->select(instance.plugin(), 4));

    // Each of these extension ids must return a non-null table; a missing one would hide a feature
    // from hosts.
    for (const char* id : {"clap.audio-ports", "clap.audio-ports-config", "clap.note-ports", "clap.params",
                           "clap.state", "clap.latency", "clap.tail", "clap.render", "clap.remote-controls/2",
                           "clap.gui", "clap.timer-support", "clap.posix-fd-support"}) {
        EXPECT_NE(instance.plugin()->get_extension(instance.plugin(), id), nullptr) << id;
    }
    // The editor embeds in the host's X11 window; it never floats.
    const auto* gui = instance.ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    // Only embedded X11 is accepted; floating windows and Wayland are refused.
    EXPECT_TRUE(gui->is_api_supported(instance.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(instance.plugin(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->is_api_supported(instance.plugin(), CLAP_WINDOW_API_WAYLAND, false));
    const auto* notes = instance.ext<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    // There is one note port in each direction.
    EXPECT_EQ(notes->count(instance.plugin(), true), 1u);
    EXPECT_EQ(notes->count(instance.plugin(), false), 1u);
}

}  // namespace
}  // namespace varek::test
