// A voice's delay lines, reverb tanks and comb lines as a live instance
// gets them through the CLAP entry: allocated for what its settings reach
// when it is activated or a state is loaded, and, for what a host's
// automation opens inside a block, built by the instance's memory thread
// and taken over by the audio thread, which neither allocates nor waits.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "framework/params/host_param_id.h"
#include "framework/params/host_param_table.h"
#include "framework/plugin_state.h"
#include "loaded_plugin.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/initial_kit.h"
#include "randomizer/patch_rng.h"
#include "support/dlopen_host/counted_calls.h"

namespace varek::test {
namespace {

constexpr double RATE = 48000.0;
constexpr std::uint32_t FRAMES = 512;
constexpr std::uint64_t KIT_SEED = 29;
// Two seconds: a delay's time glides to its setting over many 40 ms time
// constants before it stands exactly there.
constexpr int SETTLE_BLOCKS = 200;

// The state of a kit drawn from KIT_SEED whose channels 1 and 2 have their
// delays (`delay_ms`, feedback about one half) shut on both layers, no
// choke group and no side chain; `adjust` changes it further.
std::string kit_state(const std::function<void(PluginParams&)>& adjust = {}, float delay_ms = 100.f) {
    std::shared_ptr<PluginParams> tree = build_params_default();
    PatchRng rng(KIT_SEED);
    build_initial_kit(*tree, rng);
    for (std::size_t c = 0; c < 2; ++c) {
        ChannelParams& channel = tree->channels[c];
        channel.choke_group.set_index(0);
        channel.sc_source.set_index(0);
        for (VoiceLayerParams* layer : {&channel.layer_a, &channel.layer_b}) {
            layer->fx.delay_send.set_value(0.f);
            layer->fx.delay_time.set_value(delay_ms);
            layer->fx.delay_feedback.set_value(0.5f);
        }
    }
    if (adjust) adjust(*tree);
    DrumParamsObject object(tree);
    const HostParamTable table(object.param_map());
    return write_plugin_state(capture_plugin_state(table, object));
}

bool same_block(const float* a, const float* b) {
    return std::memcmp(a, b, FRAMES * sizeof(float)) == 0;
}

bool silent_block(const float* a) {
    for (std::uint32_t i = 0; i < FRAMES; ++i)
        if (a[i] != 0.f) return false;
    return true;
}

// Channel k's own output is port k.
const float* channel_out(LoadedInstance& instance, std::uint32_t channel, std::uint32_t side = 0) {
    return instance.audio().output(channel, side);
}

const auto STOPPED = clap_transport(false, 120.0, 0.0);

TEST(ClapVoiceMemory, ADelayOpenedByTheHostInsideABlockArrivesWithoutTheAudioThreadAllocating) {
    // `lazy` holds no delay line on channels 1 and 2; `held` plays the same
    // record, but its channel 1 can reach the delay through layer B, so it
    // holds the line from its activation on.
    LoadedInstance lazy, held;
    ASSERT_TRUE(lazy.load_state(kit_state()));
    ASSERT_TRUE(held.load_state(
        kit_state([](PluginParams& p) { p.channels[0].layer_b.fx.delay_send.set_value(0.5f); })));
    ASSERT_TRUE(lazy.start(RATE, FRAMES));
    ASSERT_TRUE(held.start(RATE, FRAMES));
    // Long enough for a delay that runs to have settled on its time.
    for (int b = 0; b < SETTLE_BLOCKS; ++b) {
        lazy.run(FRAMES, &STOPPED);
        held.run(FRAMES, &STOPPED);
    }

    // The host opens channel 1's delay in both, and in `lazy` channel 2's
    // all the way (wet only), which shows when its line has come: a hit then
    // sounds nothing for the delay's 100 ms.
    ClapInputEvents open_lazy, open_held;
    open_lazy.param_value(100, host_param_id("__delay_send_1"), 0.5);
    open_lazy.param_value(100, host_param_id("__delay_send_2"), 1.0);
    open_held.param_value(100, host_param_id("__delay_send_1"), 0.5);
    ClapInputEvents probe;
    probe.note_on(0, 37, 1.0);

    std::size_t allocations = 0, waits = 0;
    const auto run_lazy = [&](const ClapInputEvents* in) {
        const CountedCalls counted = count_calls([&] { lazy.run(FRAMES, &STOPPED, in); });
        allocations += counted.allocations;
        waits += counted.waits;
    };
    run_lazy(&open_lazy);
    held.run(FRAMES, &STOPPED, &open_held);

    // Both hear the same probe hits on channel 2; channel 1 hears silence.
    bool arrived = false;
    for (int tries = 0; tries < 5000 && !arrived; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        run_lazy(&probe);
        held.run(FRAMES, &STOPPED, &probe);
        ASSERT_FALSE(silent_block(channel_out(held, 2))) << "the probe hit sounds";
        arrived = silent_block(channel_out(lazy, 2));
    }
    ASSERT_TRUE(arrived);

    // From here channel 1 sounds as where it held its line all along: a hit
    // and two seconds of its echoes.
    ClapInputEvents hit;
    hit.note_on(0, 36, 1.0);
    bool echoes = false;
    for (int b = 0; b < 200; ++b) {
        run_lazy(b == 0 ? &hit : nullptr);
        held.run(FRAMES, &STOPPED, b == 0 ? &hit : nullptr);
        for (std::uint32_t side = 0; side < 2; ++side)
            ASSERT_TRUE(same_block(channel_out(lazy, 1, side), channel_out(held, 1, side)))
                << "block " << b << " side " << side;
        if (b >= 10 && !silent_block(channel_out(lazy, 1))) echoes = true;
    }
    EXPECT_TRUE(echoes);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(waits, 0u);
}

TEST(ClapVoiceMemory, AStateLoadedIntoARunningInstanceBringsItsLinesForTheNextBlock) {
    // `loaded` runs a kit without delays, then the host loads one whose
    // channel 1 sends to its delay; `fresh` was activated with that state.
    // The delay is short, so that the hit in the first block after the load
    // echoes within it.
    constexpr float SHORT_MS = 2.f;
    const std::string with_delay =
        kit_state([](PluginParams& p) { p.channels[0].layer_a.fx.delay_send.set_value(0.5f); }, SHORT_MS);
    LoadedInstance loaded, fresh;
    ASSERT_TRUE(loaded.load_state(kit_state({}, SHORT_MS)));
    ASSERT_TRUE(fresh.load_state(with_delay));
    ASSERT_TRUE(loaded.start(RATE, FRAMES));
    ASSERT_TRUE(fresh.start(RATE, FRAMES));
    for (int b = 0; b < SETTLE_BLOCKS; ++b) {
        loaded.run(FRAMES, &STOPPED);
        fresh.run(FRAMES, &STOPPED);
    }
    ASSERT_TRUE(loaded.load_state(with_delay));

    ClapInputEvents hit;
    hit.note_on(0, 36, 1.0);
    std::size_t allocations = 0;
    for (int b = 0; b < 200; ++b) {
        allocations +=
            count_calls([&] { loaded.run(FRAMES, &STOPPED, b == 0 ? &hit : nullptr); }).allocations;
        fresh.run(FRAMES, &STOPPED, b == 0 ? &hit : nullptr);
        for (std::uint32_t side = 0; side < 2; ++side)
            ASSERT_TRUE(same_block(channel_out(loaded, 1, side), channel_out(fresh, 1, side)))
                << "block " << b << " side " << side;
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace varek::test
