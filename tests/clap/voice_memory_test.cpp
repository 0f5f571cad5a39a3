// A unit with memory of its own (a delay line, a reverb tank, comb lines,
// strings, wires) reached for the first time by a host's automation sounds,
// from the event's frame on, as in an instance whose settings reached it
// from the start: through the CLAP entry, at small and large host blocks,
// on every run, with another thread busy on the same core.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "channel_state.h"
#include "dsp/filter_model.h"
#include "dsp/noise_type.h"
#include "framework/params/host_param_id.h"
#include "loaded_plugin.h"
#include "support/busy_core.h"
#include "support/same_bits.h"

namespace varek::test {
namespace {

constexpr double RATE = 48000.0;
constexpr std::uint64_t KIT_SEED = 29;
constexpr std::uint32_t LENGTH = 48000;  // 1 s
// The automation's frame, inside a block at every block size, while the
// first hit still sounds; a second hit comes on the same frame, a third
// later.
constexpr std::uint32_t EVENT_FRAME = 5000;
constexpr std::uint32_t LATER_HIT = 30000;
constexpr std::int16_t CHANNEL_1_KEY = 36;

using Layer = VoiceLayerParams;

// One unit with memory: how a layer shuts it, and the host's event that
// opens it on channel 1's layer A.
struct Unit {
    const char* name;
    std::function<void(Layer&)> shut;
    std::function<void(Layer&)> open;
    const char* identifier;
    double value;  // CLAP value: normalised for a float, the index for a choice
};

const Unit UNITS[] = {
    {"delay", [](Layer& l) { l.fx.delay_send.set_value(0.f); },
     [](Layer& l) { l.fx.delay_send.set_value(0.6f); }, "__delay_send_1", 0.6},
    {"tin can reverb",
     [](Layer& l) {
         l.fx.reverb_send.set_value(0.f);
         l.fx.reverb_mode.set_index(0);
         l.fx.reverb_freeze.set_value(false);
     },
     [](Layer& l) { l.fx.reverb_send.set_value(0.7f); }, "__reverb_send_1", 0.7},
    {"hall reverb",
     [](Layer& l) {
         l.fx.reverb_send.set_value(0.f);
         l.fx.reverb_mode.set_index(1);
     },
     [](Layer& l) { l.fx.reverb_send.set_value(0.7f); }, "__reverb_send_1", 0.7},
    {"chorus", [](Layer& l) { l.fx.chorus_mix.set_value(0.f); },
     [](Layer& l) { l.fx.chorus_mix.set_value(0.8f); }, "__chorus_mix_1", 0.8},
    {"comb filter", [](Layer& l) { l.filter.model.set_index(int(FilterModel::Standard)); },
     [](Layer& l) { l.filter.model.set_index(int(FilterModel::Comb)); }, "_filter__model_1",
     double(FilterModel::Comb)},
    {"metallic noise", [](Layer& l) { l.noise.type.set_index(int(NoiseType::White)); },
     [](Layer& l) { l.noise.type.set_index(int(NoiseType::Metallic)); }, "_noise__type_1",
     double(NoiseType::Metallic)},
    {"KarplusStrong noise", [](Layer& l) { l.noise.type.set_index(int(NoiseType::White)); },
     [](Layer& l) { l.noise.type.set_index(int(NoiseType::KarplusStrong)); }, "_noise__type_1",
     double(NoiseType::KarplusStrong)},
    {"snare wires", [](Layer& l) { l.noise.wire_mix.set_value(0.f); },
     [](Layer& l) { l.noise.wire_mix.set_value(0.5f); }, "_noise__wire_mix_1", 0.5},
    {"widener", [](Layer& l) { l.fx.widener_amt.set_value(0.f); },
     [](Layer& l) { l.fx.widener_amt.set_value(0.7f); }, "__widener_amt_1", 0.7},
};

// A kit drawn from KIT_SEED whose channel 1 plays its oscillator and its
// noise half and half, with `unit` shut on layer A; layer B opens it when
// `held` (at morph 0 only layer A sounds, but the instance's settings reach
// the unit from its activation on), else shuts it too.
std::string kit_state(const Unit& unit, bool held) {
    return channel_1_state(KIT_SEED, [&](PluginParams& tree) {
        ChannelParams& channel = tree.channels[0];
        for (Layer* layer : {&channel.layer_a, &channel.layer_b}) {
            layer->noise.level.set_value(0.5f);
            unit.shut(*layer);
        }
        if (held) unit.open(channel.layer_b);
    });
}

// Every output port's two sides over LENGTH frames, port after port (port
// k is channel k's own, 0 the mix), rendered in blocks of `block` frames;
// `automate` sends the unit's event at EVENT_FRAME. Hits on channel 1 at 0,
// EVENT_FRAME (after the event, `hit_on_event`) and LATER_HIT.
std::vector<float> render(const std::string& state, const Unit& unit, std::uint32_t block, bool automate,
                          bool hit_on_event = true) {
    LoadedInstance instance;
    EXPECT_TRUE(instance.load_state(state));
    EXPECT_TRUE(instance.start(RATE, block));
    const auto stopped = clap_transport(false, 120.0, 0.0);
    const std::uint32_t ports = instance.audio().output_ports();
    std::vector<float> out(std::size_t(LENGTH) * ports * 2);
    for (std::uint32_t start = 0; start < LENGTH; start += block) {
        const std::uint32_t frames = std::min(block, LENGTH - start);
        ClapInputEvents events;
        const auto inside = [&](std::uint32_t frame) { return frame >= start && frame < start + frames; };
        if (inside(0)) events.note_on(0, CHANNEL_1_KEY, 1.0);
        if (inside(EVENT_FRAME)) {
            if (automate) events.param_value(EVENT_FRAME - start, host_param_id(unit.identifier), unit.value);
            if (hit_on_event) events.note_on(EVENT_FRAME - start, CHANNEL_1_KEY, 0.8);
        }
        if (inside(LATER_HIT)) events.note_on(LATER_HIT - start, CHANNEL_1_KEY, 0.9);
        instance.run(frames, &stopped, &events);
        instance.keep_outputs(start, frames, LENGTH, out);
    }
    return out;
}

TEST(ClapVoiceMemory, AUnitReachedByAutomationSoundsAsOneHeldFromTheStart) {
    for (const Unit& unit : UNITS)
        for (const std::uint32_t block : {64u, 512u, 4096u}) {
            SCOPED_TRACE(std::string(unit.name) + ", " + std::to_string(block) + "-frame blocks");
            const std::vector<float> reached = render(kit_state(unit, false), unit, block, true);
            const std::vector<float> held = render(kit_state(unit, true), unit, block, true);
            EXPECT_EQ(first_difference(reached, held), -1);
            // The event reaches the unit: without it the channel sounds otherwise.
            if (block == 512) {
                EXPECT_FALSE(same_bits(reached, render(kit_state(unit, false), unit, block, false)));
            }
        }
}

// The peak of channel 1's left side from `from` to `to`.
float channel_1_peak(const std::vector<float>& rendered, std::uint32_t from, std::uint32_t to) {
    float peak = 0.f;
    for (std::uint32_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(rendered[2 * LENGTH + i]));
    return peak;
}

// The strings are plucked when a note starts: chosen while a note sounds,
// they stay silent until the next note, and the rest of the channel (here
// the oscillator's half of the noise mix) plays on. At a noise mix of 1 the
// channel is then silent until the next note, as it is with any silent
// noise source.
TEST(ClapVoiceMemory, KarplusStrongChosenWhileANoteSoundsSilencesOnlyTheUnpluckedStrings) {
    const Unit& strings = UNITS[6];
    ASSERT_STREQ(strings.name, "KarplusStrong noise");
    const std::string state = kit_state(strings, false);
    const std::vector<float> switched = render(state, strings, 512, true, false);
    const std::vector<float> kept = render(state, strings, 512, false, false);
    // The note goes on (its oscillator half at least) and the next hit sounds.
    const float before = channel_1_peak(kept, EVENT_FRAME, EVENT_FRAME + 2400);
    ASSERT_GT(before, 1e-3f);
    EXPECT_GT(channel_1_peak(switched, EVENT_FRAME, EVENT_FRAME + 2400), 0.1f * before);
    EXPECT_GT(channel_1_peak(switched, LATER_HIT, LATER_HIT + 2400), 1e-3f);
}

TEST(ClapVoiceMemory, AutomatedUnitsRenderTheSameBitsEveryRunWhileTheCoreIsBusy) {
    for (const Unit& unit : UNITS) {
        const std::string name = unit.name;
        if (name != "comb filter" && name != "metallic noise" && name != "delay") continue;
        for (const std::uint32_t block : {512u, 4096u}) {
            SCOPED_TRACE(name + ", " + std::to_string(block) + "-frame blocks");
            const std::string state = kit_state(unit, false);
            const std::vector<float> reference = render(kit_state(unit, true), unit, block, true);
            for (int run = 0; run < 3; ++run) {
                const std::vector<float> bounce =
                    with_the_core_busy([&] { return render(state, unit, block, true); });
                EXPECT_EQ(first_difference(bounce, reference), -1) << "run " << run;
            }
        }
    }
}

}  // namespace
}  // namespace varek::test
