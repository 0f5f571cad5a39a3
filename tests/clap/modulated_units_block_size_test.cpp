// Effects that a voice's modulation moves, heard through the CLAP entry at
// every host block size: a modulation envelope on the reverb's size or on
// the EQ's low gain, an LFO on both, and an LFO on the delay's time and the
// filter's cutoff give the same bits in host blocks of 1, 7, 64, 256 and
// 4096 frames, at 8 and 48 kHz, through the notes and the tails they leave.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "block_size_render.h"
#include "channel_state.h"
#include "models/lane_param.h"
#include "support/busy_patterns.h"

namespace varek::test::modulated_units_block_size_test {
namespace {

constexpr std::uint64_t KIT_SEED = 29;
constexpr double TEMPO = 240.0;  // sixteen hits a second on channel 1
constexpr double SECONDS = 0.5;

void route(ModSlots& slots, std::size_t slot, LaneParam to, float amount) {
    slots[slot].dest.set_index(int(to));
    slots[slot].amt.set_value(amount);
}

// An envelope at full from the hit on that falls over ten seconds: from one
// 64-frame block to the next it moves the units less than they take up.
void slow_fall(ModEnvParams& env) {
    env.attack.set_value(0.f);
    env.decay.set_value(0.f);
    env.sustain.set_value(1.f);
    env.release.set_value(10.f);
}

// `setup` on both layers of channel `c`.
void on_both_layers(PluginParams& tree, std::size_t c, const std::function<void(VoiceLayerParams&)>& setup) {
    setup(tree.channels[c].layer_a);
    setup(tree.channels[c].layer_b);
}

// The kit drawn from KIT_SEED, its first four channels with modulation on
// units the voice sets from it: channel 1 a modulation envelope on the
// reverb's size, channel 2 one on the EQ's low gain, channel 3 an LFO on
// both, channel 4 an LFO on the delay's time and the filter's cutoff.
std::string modulated_units_kit() {
    return channel_1_state(KIT_SEED, [](PluginParams& tree) {
        tree.host_sync.set_value(true);
        const auto reverb = [](VoiceLayerParams& layer) {
            layer.fx.reverb_mode.set_index(0);
            layer.fx.reverb_send.set_value(0.5f);
            layer.fx.reverb_size.set_value(60.f);
        };
        const auto low_shelf = [](VoiceLayerParams& layer) {
            layer.fx.eq_low_freq.set_value(200.f);
            layer.fx.eq_low_gain.set_value(3.f);
        };
        on_both_layers(tree, 0, [&](VoiceLayerParams& layer) {
            reverb(layer);
            slow_fall(layer.me1);
            route(layer.me1.slots, 0, LaneParam::ReverbSize, -40.f);
        });
        on_both_layers(tree, 1, [&](VoiceLayerParams& layer) {
            low_shelf(layer);
            slow_fall(layer.me1);
            route(layer.me1.slots, 0, LaneParam::EqLowGain, 30.f);
        });
        on_both_layers(tree, 2, [&](VoiceLayerParams& layer) {
            reverb(layer);
            low_shelf(layer);
            route(layer.lfo1.slots, 0, LaneParam::ReverbSize, 60.f);
            route(layer.lfo1.slots, 1, LaneParam::EqLowGain, -60.f);
            layer.lfo1.rate.set_value(6.f);
            layer.lfo1.retrig.set_value(false);
        });
        on_both_layers(tree, 3, [](VoiceLayerParams& layer) {
            layer.fx.delay_send.set_value(0.4f);
            layer.fx.delay_time.set_value(40.f);
            layer.filter.cutoff.set_value(2000.f);
            route(layer.lfo1.slots, 0, LaneParam::DelayTime, 3.f);
            route(layer.lfo1.slots, 1, LaneParam::Filter, 40.f);
            layer.lfo1.rate.set_value(6.f);
            layer.lfo1.retrig.set_value(false);
        });
    });
}

// The output ports and what each shows.
struct Port {
    std::size_t index;
    const char* what;
};
constexpr Port PORTS[] = {
    {0, "the mix"},
    {1, "channel 1, an envelope on the reverb's size"},
    {2, "channel 2, an envelope on the EQ's low gain"},
    {3, "channel 3, an LFO on the reverb's size and the EQ's low gain"},
    {4, "channel 4, an LFO on the delay's time and the filter's cutoff"},
};

TEST(ClapModulatedUnits, EnvelopesAndLfosOnEffectsSoundTheSameAtEveryBlockSize) {
    const std::string state = state_with_patterns(modulated_units_kit(), busy_pattern_set());
    for (const double rate : {8000.0, 48000.0}) {
        SCOPED_TRACE(std::to_string(int(rate)) + " Hz");
        const auto frames = std::size_t(rate * SECONDS);
        const std::vector<float> reference = render_in_blocks(state, rate, 64, SECONDS, TEMPO);
        for (const Port& port : PORTS) {
            float peak = 0.f;
            for (std::size_t i = port.index * frames * 2; i < (port.index + 1) * frames * 2; ++i) {
                ASSERT_TRUE(std::isfinite(reference[i])) << port.what;
                peak = std::max(peak, std::fabs(reference[i]));
            }
            ASSERT_GT(peak, 1e-3f) << port.what;
        }
        for (const std::uint32_t block : {1u, 7u, 256u, 4096u}) {
            const std::vector<float> rendered = render_in_blocks(state, rate, block, SECONDS, TEMPO);
            for (const Port& port : PORTS)
                EXPECT_TRUE(same_port_bits(rendered, reference, port.index, frames))
                    << block << "-frame blocks: " << port.what;
        }
    }
}

}  // namespace
}  // namespace varek::test::modulated_units_block_size_test
