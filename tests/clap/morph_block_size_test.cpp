// The A/B morph heard through the CLAP entry at every host block size: a
// Morph lane, steps with morphs of their own, an LFO and a modulation
// envelope on Morph and the Morph knob moved by the host mid-song give the
// same bits in host blocks of 1, 7, 64, 256 and 4096 frames, at 8 and
// 48 kHz, and again with another thread busy on the same core. A Morph lane
// at 0.9 plays a hit as the knob at 0.9 does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "block_size_render.h"
#include "channel_state.h"
#include "framework/params/host_param_id.h"
#include "models/lane_param.h"
#include "support/busy_core.h"
#include "support/busy_patterns.h"

namespace varek::test::morph_block_size_test {
namespace {

constexpr std::uint64_t KIT_SEED = 29;
constexpr double TEMPO = 240.0;  // sixteen hits a second on the busiest channel
constexpr double SECONDS = 0.5;
// Where the host moves the Morph knob, in seconds: inside a block at every
// block size but 1.
constexpr double KNOB_MOVE = 0.31;

enum class Channel : std::size_t { Lane = 0, StepMorphs = 1, Lfo = 2, Envelope = 3 };

ChannelParams& channel(PluginParams& tree, Channel c) {
    return tree.channels[std::size_t(c)];
}

void route_to_morph(ModSlots& slots, float amount) {
    slots[0].dest.set_index(int(LaneParam::Morph));
    slots[0].amt.set_value(amount);
}

// The kit drawn from KIT_SEED with layer B of every channel 18 dB down and
// darker than layer A, so that every move of a morph is heard. Channel 1
// plays a Morph lane (locks on some steps, none on the others), channel 2
// steps with morphs of their own, channel 3 an LFO on Morph (100 %, 4 Hz),
// channel 4 a modulation envelope on Morph; the rest follow the knob.
std::string morph_kit(float knob) {
    return channel_1_state(KIT_SEED, [&](PluginParams& tree) {
        tree.host_sync.set_value(true);
        tree.morph.set_value(knob);
        for (ChannelParams& c : tree.channels) {
            c.layer_b.level.set_value(c.layer_a.level.value() - 18.f);
            c.layer_b.filter.cutoff.set_value(std::min(c.layer_a.filter.cutoff.value(), 900.f));
        }
        for (VoiceLayerParams* layer :
             {&channel(tree, Channel::Lfo).layer_a, &channel(tree, Channel::Lfo).layer_b}) {
            route_to_morph(layer->lfo1.slots, 100.f);
            layer->lfo1.rate.set_value(4.f);
            layer->lfo1.retrig.set_value(false);
        }
        for (VoiceLayerParams* layer :
             {&channel(tree, Channel::Envelope).layer_a, &channel(tree, Channel::Envelope).layer_b}) {
            route_to_morph(layer->me1.slots, 80.f);
            layer->me1.attack.set_value(0.02f);
            layer->me1.decay.set_value(0.15f);
        }
    });
}

PatternSet morph_patterns() {
    PatternSet set = busy_pattern_set();
    std::vector<float> lane(16, 0.5f);  // 0.5: the step locks nothing
    for (std::size_t s = 0; s < lane.size(); s += 3) lane[s] = 0.9f;
    lane[4] = 0.1f;
    set.patterns[0].channels[std::size_t(Channel::Lane)].param_lanes[LaneParam::Morph] = lane;
    auto& steps = set.patterns[0].channels[std::size_t(Channel::StepMorphs)].steps;
    for (std::size_t s = 0; s < 16; s += 3) steps[s].morph = float(s) / 15.f;
    return set;
}

// Every output port's two sides, port after port, the transport rolling
// from the start and the knob moved to `moved_to` at KNOB_MOVE.
std::vector<float> render(const std::string& state, double rate, std::uint32_t block, float moved_to) {
    const auto knob_frame = std::uint32_t(rate * KNOB_MOVE);
    return render_in_blocks(state, rate, block, SECONDS, TEMPO,
                            [&](std::uint32_t start, std::uint32_t frames, ClapInputEvents& events) {
                                if (knob_frame >= start && knob_frame < start + frames)
                                    events.param_value(knob_frame - start, host_param_id("morph"), moved_to);
                            });
}

// The output ports and what each channel's own port shows.
struct Port {
    std::size_t index;
    const char* what;
};
constexpr Port PORTS[] = {
    {0, "the mix"},
    {1, "channel 1, a Morph lane"},
    {2, "channel 2, steps with morphs of their own"},
    {3, "channel 3, an LFO on Morph"},
    {4, "channel 4, a modulation envelope on Morph"},
    {5, "channel 5, the knob moved by the host"},
    {6, "channel 6, the knob moved by the host"},
    {7, "channel 7, the knob moved by the host"},
    {8, "channel 8, the knob moved by the host"},
};

TEST(ClapMorph, LanesStepMorphsModulationAndTheKnobSoundTheSameAtEveryBlockSize) {
    const std::string state = state_with_patterns(morph_kit(0.3f), morph_patterns());
    for (const double rate : {8000.0, 48000.0}) {
        SCOPED_TRACE(std::to_string(int(rate)) + " Hz");
        const std::vector<float> reference = render(state, rate, 64, 0.8f);
        float peak = 0.f;
        for (const float v : reference) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        ASSERT_GT(peak, 1e-3f);
        const auto expect_same = [&](const std::vector<float>& rendered, const std::string& how) {
            for (const Port& port : PORTS)
                EXPECT_TRUE(same_port_bits(rendered, reference, port.index, std::size_t(rate * SECONDS)))
                    << how << ": " << port.what;
        };
        for (const std::uint32_t block : {1u, 7u, 256u, 4096u})
            expect_same(render(state, rate, block, 0.8f), std::to_string(block) + "-frame blocks");
        expect_same(with_the_core_busy([&] { return render(state, rate, 64, 0.8f); }),
                    "another thread busy on the core");
    }
}

// RMS of channel 1's own output (both sides).
double channel_1_rms(const std::vector<float>& rendered, std::size_t length) {
    double sum = 0.0;
    for (std::size_t i = 2 * length; i < 4 * length; ++i) sum += double(rendered[i]) * rendered[i];
    return std::sqrt(sum / double(2 * length));
}

// A Morph lane at 0.9 on every step plays channel 1 as the Morph knob at
// 0.9 does, whatever the host's block size.
TEST(ClapMorph, AMorphLaneAt0_9PlaysAsTheKnobAt0_9AtEveryBlockSize) {
    constexpr double RATE = 48000.0;
    const auto length = std::size_t(RATE * SECONDS);
    PatternSet laned = busy_pattern_set();
    laned.patterns[0].channels[0].param_lanes[LaneParam::Morph] = std::vector<float>(16, 0.9f);
    const std::string lane = state_with_patterns(morph_kit(0.3f), laned);
    const std::string knob = state_with_patterns(morph_kit(0.9f), busy_pattern_set());
    const std::vector<float> by_knob = render(knob, RATE, 4096, 0.9f);
    const double rms = channel_1_rms(by_knob, length);
    ASSERT_GT(rms, 1e-4);
    // Layer A alone is 18 dB louder: the knob is really heard.
    const std::string layer_a = state_with_patterns(morph_kit(0.f), busy_pattern_set());
    EXPECT_GT(20.0 * std::log10(channel_1_rms(render(layer_a, RATE, 4096, 0.f), length) / rms), 10.0);
    // (Units that glide to a new setting, as the delay's time does, start
    // from the knob's 0.3 under the lane: a hair apart.)
    for (const std::uint32_t block : {1u, 64u, 4096u})
        EXPECT_NEAR(20.0 * std::log10(channel_1_rms(render(lane, RATE, block, 0.3f), length) / rms), 0.0,
                    0.01)
            << block << "-frame blocks";
}

}  // namespace
}  // namespace varek::test::morph_block_size_test
