// Sample data the audio thread lets go of is released on the host's main
// thread: the instrument through its CLAP wrapper, in process, with the
// blocks played on an audio thread of their own.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clap/plugin-factory.h"
#include "framework/clap/clap_instance.h"
#include "framework/clap/clap_library.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/varek_definition.h"
#include "support/clap_test_host.h"

namespace varek {
namespace {

// Which sample was freed, and whether on the test's (the host's main) thread.
struct Frees {
    std::mutex mutex;
    std::string names;
    bool off_main_thread = false;
    const std::thread::id main_thread = std::this_thread::get_id();

    void record(char name) {
        std::lock_guard lock(mutex);
        names += name;
        off_main_thread |= std::this_thread::get_id() != main_thread;
    }
    std::string freed() {
        std::lock_guard lock(mutex);
        return names;
    }
};

std::shared_ptr<const SampleData> tracked_sample(char name, Frees& frees) {
    return {new SampleData(4410, 0.25f), [&frees, name](const SampleData* data) {
                frees.record(name);
                delete data;
            }};
}

TEST(RetiredSamples, AReplacedSampleIsFreedOnTheMainThread) {
    Frees frees;
    ClapLibrary library(&varek_plugin_definition);
    test::ClapTestHost host;
    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(library.get_factory(CLAP_PLUGIN_FACTORY_ID));
    ASSERT_NE(factory, nullptr);
    const clap_plugin_t* plugin =
        factory->create_plugin(factory, host.host(), factory->get_plugin_descriptor(factory, 0)->id);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 256));
    const auto commands = ClapInstance::from(plugin).instance().with_plugin(
        [](Plugin& body) { return static_cast<DrumPluginBody&>(body).drum_plugin().command_sender; });

    test::ClapAudio audio(1, 9, 256);
    test::ClapInputEvents in;
    test::ClapOutputEvents out;
    const auto transport = test::clap_transport(false, 120.0, 0.0);
    const auto block_on_audio_thread = [&] {
        std::thread audio_thread([&] {
            plugin->start_processing(plugin);
            const auto process = audio.process(256, &transport, in.list(), out.list());
            plugin->process(plugin, &process);
        });
        audio_thread.join();
    };
    const auto load = [&](char name) {
        commands->enqueue({tracked_sample(name, frees), 0, 0, 44100.f, false});
    };

    load('A');
    block_on_audio_thread();
    const int requested = host.callbacks_requested;
    // B replaces A: the audio thread keeps A for the main thread and asks for it.
    load('B');
    block_on_audio_thread();
    EXPECT_EQ(frees.freed(), "");
    EXPECT_GT(host.callbacks_requested, requested);
    plugin->on_main_thread(plugin);
    EXPECT_EQ(frees.freed(), "A");

    // Deactivation collects without a callback; destruction frees what is left.
    load('C');
    block_on_audio_thread();
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    EXPECT_EQ(frees.freed(), "AB");
    plugin->destroy(plugin);
    EXPECT_EQ(frees.freed(), "ABC");
    EXPECT_FALSE(frees.off_main_thread);
}

}  // namespace
}  // namespace varek
