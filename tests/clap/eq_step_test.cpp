// A modulation source that steps an EQ band while a note rings (a
// sample-and-hold or square LFO on its gain) changes the sound without a
// click, heard through the CLAP entry: what channel 1 plays above 5 kHz
// away from the hits' attacks, and its loudest sample, stay at or below
// what they were when the bands were plain direct-form filters that kept
// their memory (c584458). When a band instead carried its memory over to
// each new setting at once, every step clicked: several times the treble
// of the sound itself, and a spike above the sound's own peak. A band
// stepped to and from 0 dB, where it is left out, steps no more than the
// dry sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "channel_state.h"
#include "loaded_plugin.h"
#include "models/lane_param.h"
#include "support/dsp_probe.h"

namespace varek::test::eq_step_test {
namespace {

constexpr std::int16_t CHANNEL_1_KEY = 36;
constexpr double SECONDS = 1.0;
constexpr double HIT_EVERY = 0.5;
// What counts as a hit's attack, left out of the treble measure.
constexpr double ATTACK = 0.03;
constexpr double TREBLE_FROM_HZ = 5000.0;

using Layer = VoiceLayerParams;

enum class Sound {
    Kit,   // channel 1 of the kit drawn from seed 29, its decay 1.5 s
    Sine,  // a plain 55 Hz sine at 0 dB, decay 1.5 s
};

// The state of an instance whose channel 1 plays `sound`, both layers set
// up by `setup`.
std::string instance_state(Sound sound, const std::function<void(PluginParams&, Layer&)>& setup) {
    const auto seed = sound == Sound::Kit ? std::optional<std::uint64_t>(29) : std::nullopt;
    return channel_1_state(seed, [&](PluginParams& tree) {
        ChannelParams& channel = tree.channels[0];
        for (Layer* layer : {&channel.layer_a, &channel.layer_b}) {
            layer->osc.decay.set_plain_value(1500.f);
            if (sound == Sound::Sine) {
                layer->osc.freq.set_plain_value(55.f);
                layer->osc.attack.set_plain_value(0.f);
                layer->level.set_plain_value(0.f);
                layer->noise.level.set_plain_value(0.f);
            }
            setup(tree, *layer);
        }
    });
}

// LFO 1 on the EQ's low gain: `wave` at 8 Hz, `amount` percent.
void lfo_on_low_gain(Layer& layer, LfoWave wave, float amount) {
    layer.lfo1.wave.set_index(int(wave));
    layer.lfo1.rate.set_plain_value(8.f);
    layer.lfo1.slots[0].dest.set_plain_value(float(LaneParam::EqLowGain));
    layer.lfo1.slots[0].amt.set_plain_value(amount);
}

// Channel 1's left side over SECONDS at `rate` in blocks of `block`
// frames, a hit every HIT_EVERY seconds from the first frame.
std::vector<float> render(const std::string& state, double rate, std::uint32_t block = 512) {
    LoadedInstance instance;
    EXPECT_TRUE(instance.load_state(state));
    EXPECT_TRUE(instance.start(rate, block));
    const auto stopped = clap_transport(false, 120.0, 0.0);
    const auto frames = std::uint32_t(SECONDS * rate);
    const auto every = std::uint32_t(HIT_EVERY * rate);
    std::vector<float> left(frames);
    for (std::uint32_t start = 0; start < frames; start += block) {
        const std::uint32_t n = std::min(block, frames - start);
        ClapInputEvents events;
        for (std::uint32_t i = 0; i < n; ++i)
            if ((start + i) % every == 0) events.note_on(i, CHANNEL_1_KEY, 1.0);
        instance.run(n, &stopped, &events);
        std::copy_n(instance.audio().output(1, 0), n, left.begin() + start);
    }
    return left;
}

struct Treble {
    double rms = 0.0;
    double peak = 0.0;
};

// What `left` holds above 5 kHz outside the hits' attacks.
Treble treble(const std::vector<float>& left, double rate) {
    const std::vector<float> high = high_passed(left, TREBLE_FROM_HZ, rate);
    const auto every = std::size_t(HIT_EVERY * rate);
    const auto attack = std::size_t(ATTACK * rate);
    Treble t;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < high.size(); ++i) {
        if (i % every < attack) continue;
        t.rms += double(high[i]) * high[i];
        t.peak = std::max(t.peak, double(std::fabs(high[i])));
        ++counted;
    }
    t.rms = std::sqrt(t.rms / double(counted));
    return t;
}

// A sample-and-hold LFO at -50 % on a +12 dB low shelf (its gain drawn
// between 0 and +24 dB eight times a second).
void stepped_low_shelf(PluginParams&, Layer& layer) {
    layer.fx.eq_low_gain.set_plain_value(12.f);
    lfo_on_low_gain(layer, LfoWave::Random, -50.f);
}

TEST(ClapEqSteps, ASampleAndHoldLfoOnALowShelfAddsNoTrebleBeyondTheSoundsOwn) {
    // The kit's sound has treble of its own, which the shelf's gain moves a
    // little (through the channel's compressor): against the same sound
    // with the shelf held at +12 dB, c584458 played 1.08 times its treble
    // at 44.1 kHz and 1.33 times at 96 kHz; carried over at once, 3.6 and
    // 12.4 times.
    for (const double rate : {44100.0, 96000.0}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        const auto held_shelf = [](PluginParams&, Layer& layer) {
            layer.fx.eq_low_gain.set_plain_value(12.f);
        };
        const Treble held = treble(render(instance_state(Sound::Kit, held_shelf), rate), rate);
        const Treble stepped = treble(render(instance_state(Sound::Kit, stepped_low_shelf), rate), rate);
        ASSERT_GT(held.rms, 1e-4);
        EXPECT_LT(stepped.rms, 1.5 * held.rms);
    }
    // A sine far below 5 kHz has none: any is the steps'. c584458's loudest
    // treble sample: 1.3e-5 at 44.1 kHz, 2.6e-5 at 96 kHz; carried over at
    // once, 0.62 at both.
    for (const double rate : {44100.0, 96000.0}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz, a sine");
        const std::string state = instance_state(Sound::Sine, stepped_low_shelf);
        const std::vector<float> left = render(state, rate);
        EXPECT_GT(peak(left), 1.f);
        EXPECT_LT(treble(left, rate).peak, 1.2e-5);
        // The bands move sample by sample inside the voice's own blocks:
        // the host's block size changes nothing.
        const std::vector<float> in_sevens = render(state, rate, 7);
        EXPECT_EQ(std::memcmp(in_sevens.data(), left.data(), left.size() * sizeof(float)), 0);
    }
}

TEST(ClapEqSteps, ASquareLfoOnALoudResonantLowShelfNeitherSpikesNorClicks) {
    // The sine through the main filter resonating at 60 Hz, the low shelf
    // at 60 Hz moved between +12 and +24 dB by a square LFO at -25 %.
    // c584458: loudest sample 45.8 at 44.1 kHz, 45.5 at 96 kHz, loudest
    // treble 1.6e-4 at both; carried over at once, a spike to 51.5 and 50.0
    // at the steps, treble 16.2 and 14.7.
    const std::string state = instance_state(Sound::Sine, [](PluginParams& p, Layer& layer) {
        p.limit_enable.set_plain_value(0.f);
        layer.level.set_plain_value(6.f);
        layer.filter.cutoff.set_plain_value(60.f);
        layer.filter.res.set_normalized_value(1.f);
        layer.fx.eq_low_freq.set_plain_value(60.f);
        layer.fx.eq_low_gain.set_plain_value(18.f);
        lfo_on_low_gain(layer, LfoWave::Square, -25.f);
    });
    for (const double rate : {44100.0, 96000.0}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        const std::vector<float> left = render(state, rate);
        EXPECT_GT(peak(left), 10.f);
        EXPECT_LT(peak(left), 45.4f);
        EXPECT_LT(treble(left, rate).peak, 1.5e-4);
    }
}

TEST(ClapEqSteps, ASquareLfoThroughFlatSwellsTheBandInAndOutWithoutAClick) {
    // The sine with a band at 0 dB, which a unipolar square LFO at +50 %
    // raises to +12 dB and brings back eight times a second: the band
    // leaves flat and reaches it again mid-note. Its largest step stays
    // that of the dry sine (the band left at 0 dB), 0.0465 at 44.1 kHz and
    // 0.0422 at 96 kHz, the jump where the second hit restarts the note.
    // When the band switched between left out and running at once, it
    // restarted from the memory it was left with and jumped between the dry
    // and the filtered sound: the low shelf's steps reached 0.577 and 0.629,
    // the peaking mid's 0.077.
    struct Case {
        const char* band;
        LaneParam gain;
        double rate;
    };
    const Case cases[] = {
        {"low shelf", LaneParam::EqLowGain, 44100.0},
        {"low shelf", LaneParam::EqLowGain, 96000.0},
        {"peaking mid", LaneParam::EqMidGain, 44100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.band) + " at " + std::to_string(c.rate) + " Hz");
        const std::string dry = instance_state(Sound::Sine, [](PluginParams&, Layer&) {});
        const std::string state = instance_state(Sound::Sine, [&](PluginParams&, Layer& layer) {
            layer.lfo1.wave.set_index(int(LfoWave::Square));
            layer.lfo1.polarity.set_index(int(LfoPolarity::UniPlus));
            layer.lfo1.rate.set_plain_value(8.f);
            layer.lfo1.slots[0].dest.set_plain_value(float(c.gain));
            layer.lfo1.slots[0].amt.set_plain_value(50.f);
        });
        const std::vector<float> left = render(state, c.rate);
        EXPECT_LE(largest_step(left), largest_step(render(dry, c.rate)));
        // Whether a band runs is decided per voice block: the host's
        // block size changes nothing.
        const std::vector<float> in_sevens = render(state, c.rate, 7);
        EXPECT_EQ(std::memcmp(in_sevens.data(), left.data(), left.size() * sizeof(float)), 0);
    }
}

}  // namespace
}  // namespace varek::test::eq_step_test
