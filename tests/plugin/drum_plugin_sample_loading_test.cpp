// The instrument's own sample loader as a host drives it: a state load
// returns before its samples decode, a save meanwhile still names them, and
// an instance destroyed meanwhile does not wait for them.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "framework/plugin_instance.h"
#include "framework/plugin_state.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/sample_file_loader.h"
#include "plugin/varek_definition.h"
#include "support/fake_sample_decoder.h"
#include "support/wait_until.h"

namespace varek::drum_plugin_sample_loading_test {
namespace {

using test::FakeDecoder;

// Every slot names the same file, so the tests can check that one decode serves all of them.
SlotFileNames every_slot(const std::string& path) {
    SlotFileNames files;
    files.fill(path);
    return files;
}

// The instrument as a host drives it, its loader decoding with `fake`.
struct Instance {
    std::unique_ptr<PluginInstance> instance;
    // This pointer points into the plugin owned by `instance`, so it is valid only while
    // `instance` lives.
    DrumPlugin* drum = nullptr;

    explicit Instance(FakeDecoder& fake) {
        auto made = PluginInstance::create(varek_plugin_definition());
        EXPECT_TRUE(made) << made.error();
        instance = std::move(*made);
        drum = &instance->with_plugin(
            [](Plugin& p) -> DrumPlugin& { return static_cast<DrumPluginBody&>(p).drum_plugin(); });
        // The plugin's own loader is replaced by one that decodes through `fake`. Overviews and
        // commands still reach the plugin's own targets.
        drum->sample_loader = std::make_shared<SampleFileLoader>(
            SlotSampleTargets{drum->sample_overviews, nullptr, drum->command_sender}, fake.decoder());
    }
    void set_paths(const SlotFileNames& files) {
        // The paths are shared with the plugin's other code, so they are written under its mutex.
        std::lock_guard lock(drum->params->sample_paths->mutex);
        drum->params->sample_paths->paths = files;
    }
    std::string saved_paths() {
        // The result is the sample_paths field of a fresh save, or an empty string when the state
        // cannot be parsed.
        auto state = read_plugin_state(instance->save_state());
        EXPECT_TRUE(state);
        return state ? state->fields.at("sample_paths") : std::string();
    }
};

TEST(DrumPluginSampleLoading, AHostStateLoadReturnsBeforeItsSamplesDecodeAndASaveMeanwhileStillNamesThem) {
    FakeDecoder fake;
    fake.frames = {{"slow-long.flac", 4096}};
    Instance rig(fake);
    rig.set_paths(every_slot("/samples/slow-long.flac"));
    const std::string state = rig.instance->save_state();
    const std::string paths = rig.saved_paths();
    // The paths are emptied so that only the state load can bring them back.
    rig.set_paths({});

    ASSERT_TRUE(rig.instance->load_state(state));
    // The decode of this file holds until `release` is set, so a load that waited for it could not
    // return with `decoded` still false.
    EXPECT_FALSE(fake.decoded) << "the host's call waited for the decode";
    ASSERT_TRUE(test::wait_until([&] { return fake.slow_entered.load(); }));
    // A host that saves at once loses nothing.
    EXPECT_EQ(rig.saved_paths(), paths);
    // Releasing the held decode lets the loader finish, and the loader goes idle once every slot
    // has its overview.
    fake.release = true;
    ASSERT_TRUE(test::wait_until([&] { return rig.drum->sample_loader->idle(); }));
    {
        std::lock_guard lock(rig.drum->sample_overviews->mutex);
        for (std::size_t k = 0; k < SAMPLE_SLOT_COUNT; ++k)
            EXPECT_TRUE(rig.drum->sample_overviews->overviews[k].has_value()) << k;
    }
    // The decode ran once for the path even though all the slots name it.
    EXPECT_EQ(fake.calls_of("/samples/slow-long.flac"), 1);
    EXPECT_EQ(rig.saved_paths(), paths);
}

TEST(DrumPluginSampleLoading, AnInstanceDestroyedWhileItsSamplesDecodeDoesNotWaitForThem) {
    FakeDecoder fake;
    fake.frames = {{"slow-long.flac", 4096}};
    auto rig = std::make_unique<Instance>(fake);
    rig->set_paths(every_slot("/samples/slow-long.flac"));
    const std::string state = rig->instance->save_state();
    ASSERT_TRUE(rig->instance->load_state(state));
    ASSERT_TRUE(test::wait_until([&] { return fake.slow_entered.load(); }));
    // The instance is destroyed with the decode still held and `release` never set, so a
    // destructor that waited would hang. `saw_cancel` shows the loader cancelled the decode
    // instead.
    rig.reset();
    EXPECT_TRUE(fake.saw_cancel);
    EXPECT_FALSE(fake.decoded);
}

}  // namespace
}  // namespace varek::drum_plugin_sample_loading_test
