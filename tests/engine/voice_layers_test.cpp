/*
 * Renders single hits and measures the output to check the oscillator and noise layers. Pitch and
 * pitch sweeps are checked through period estimates, ring modulation through Goertzel amplitudes
 * at chosen frequencies, and the Karplus string through autocorrelation. Other tests compare whole
 * renders bit for bit, for the cluster count limits and the wire threshold, or read internal state
 * such as the FM envelope and the noise tilt filter. Tests either render through play with options
 * like pitch_ratio and velocity, or build a voice with make_voice and set members such as
 * trigger_velocity before calling trigger.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/voice_test_support.h"
#include "support/pitch_probe.h"

namespace varek::voice_layers_test {
namespace {

using test::Frames;
using test::hit;
using test::make_voice;
using test::play;
using test::pull;

// This rate turns frequencies into the periods the assertions expect, for example 48000 / 200 Hz =
// 240 samples.
constexpr float RATE = 48000.f;

TEST(VoiceOscillatorLayers, UnmodulatedOscillatorPlaysItsFrequencyTimesThePitchRatio) {
    const Frames f = play(test::plain_sine(100.f, 2000.f), 9600, {.pitch_ratio = 2.f});
    // A 100 Hz oscillator times a pitch ratio of 2 is 200 Hz, which is 240 samples per period. The
    // measured window skips the first 2400 frames (50 ms).
    EXPECT_NEAR(test::period_estimate(std::span(f.left).subspan(2400, 7200)), 240.0, 0.01);
}

TEST(VoiceOscillatorLayers, EverySynthesisTypeSoundsOnBothLayers) {
    // Synthesis types 0 through 5 are each tried on layer 1 and then on layer 2. Each must give
    // finite output with an RMS above 0.01.
    for (std::uint8_t type = 0; type < 6; ++type) {
        for (const bool second : {false, true}) {
            VoiceParams p = test::plain_sine(220.f, 400.f);
            OscVoiceParams& o = second ? p.osc2 : p.osc;
            o.synthesis_type = type;
            o.freq = 220.f;
            o.decay = 400.f;
            o.fm_amount = 40.f;
            o.braids_wave = 7;
            if (second) {
                p.osc2.enable = true;
                p.osc_layer_mix = 1.f;
            }
            const Frames f = play(p, 4800);
            EXPECT_TRUE(test::all_finite(f.left));
            EXPECT_GT(test::rms(f.left), 0.01) << "type " << int(type) << (second ? " layer 2" : " layer 1");
        }
    }
}

TEST(VoiceOscillatorLayers, ClusterPartialCountIsHeldToTwoToSix) {
    const auto cluster = [](std::uint8_t count) {
        VoiceParams p = test::plain_sine(300.f, 300.f);
        p.osc.synthesis_type = 3;
        p.osc.cluster_count = count;
        return play(p, 2048).left;
    };
    // Counts 0 and 1 must render exactly like 2, and 7 and 200 exactly like 6. Count 3 must
    // differ, which shows the count is held to the range 2 to 6 rather than ignored.
    const auto two = cluster(2);
    EXPECT_EQ(cluster(0), two);
    EXPECT_EQ(cluster(1), two);
    EXPECT_NE(cluster(3), two);
    const auto six = cluster(6);
    EXPECT_EQ(cluster(7), six);
    EXPECT_EQ(cluster(200), six);
}

TEST(VoiceOscillatorLayers, RingWithoutFmAmountIsThePlainCarrierOnLayerOneOnly) {
    VoiceParams wave = test::plain_sine(300.f, 300.f);
    VoiceParams ring = wave;
    ring.osc.synthesis_type = 2;
    // Ring on layer 1 with no FM amount must be bit-identical to the plain sine.
    EXPECT_EQ(play(ring, 2048).left, play(wave, 2048).left);

    // Layer 2's ring has no dry part: carrier times modulator, at the sum and
    // difference frequencies only.
    VoiceParams ring2 = test::plain_sine(300.f, 300.f);
    ring2.osc_layer_mix = 1.f;
    ring2.osc2.enable = true;
    ring2.osc2.synthesis_type = 2;
    ring2.osc2.freq = 300.f;
    ring2.osc2.decay = 2000.f;
    // With fm_ratio 3 on a 300 Hz layer, the expected components are 3 × 300 − 300 = 600 Hz and 3
    // × 300 + 300 = 1200 Hz. Almost nothing may remain at 300 Hz itself.
    ring2.osc2.fm_ratio = 3.f;
    const Frames f = play(ring2, 4800);
    // This window runs from 20 ms to 70 ms at 48 kHz.
    const auto steady = std::span(f.left).subspan(960, 2400);
    EXPECT_LT(test::goertzel_amplitude(steady, 300.0, RATE), 0.01);
    EXPECT_GT(test::goertzel_amplitude(steady, 600.0, RATE), 0.3);
    EXPECT_GT(test::goertzel_amplitude(steady, 1200.0, RATE), 0.3);
}

TEST(VoiceOscillatorLayers, FmEnvelopeRunsOnlyWhileFmIsOn) {
    // An fm_amount of 0.001 must leave the FM envelope idle after one block, while 0.002 must
    // start it. The cut-off therefore lies between the two.
    for (const float amount : {0.001f, 0.002f}) {
        VoiceParams p = test::plain_sine(200.f);
        p.osc.fm_amount = amount;
        auto v = make_voice(RATE, p);
        hit(*v);
        pull(*v, 64);
        EXPECT_EQ(v->fm_env.idle(), amount <= 0.001f) << amount;
    }
}

TEST(VoiceOscillatorLayers, OscillatorVelocitySensitivityIsAHundredthOfItsValue) {
    VoiceParams p = test::plain_sine(200.f, 2000.f);
    const Frames full = play(p, 4800, {.velocity = 0.f});
    p.vel_osc = 1.f;
    const Frames soft = play(p, 4800, {.velocity = 0.f});
    // The trigger velocity scales both alike; compare through a level that is not 0.
    p.vel_osc = 0.f;
    const Frames a = play(p, 4800, {.velocity = 1.f});
    p.vel_osc = 1.f;
    auto v = make_voice(RATE, p);
    v->trigger_velocity = 1.f;
    v->pitch_ratio = 1.f;
    // Here the velocity passed to trigger is 0, but the trigger_velocity member is 1. The output
    // level then depends only on vel_osc, and a vel_osc of 1 is expected to lower the RMS to 0.99
    // of the vel_osc 0 render.
    v->trigger(0.f, 0.f, std::nullopt);
    const Frames b = pull(*v, 4800);
    EXPECT_EQ(test::peak(full.left), 0.f);  // the trigger velocity 0 silences both
    EXPECT_EQ(test::peak(soft.left), 0.f);
    EXPECT_NEAR(test::rms(b.left) / test::rms(a.left), 0.99, 1e-4);
}

TEST(VoiceOscillatorLayers, RingModulationOfTheLayersNeedsTheSecondLayer) {
    VoiceParams p = test::plain_sine(200.f);
    p.osc_ring_mod = true;
    // Layer ring modulation with layer 2 off gives a peak of exactly 0. Enabling layer 2 brings
    // the peak above 0.1.
    EXPECT_EQ(test::peak(play(p, 2048).left), 0.f);
    p.osc2.enable = true;
    EXPECT_GT(test::peak(play(p, 2048).left), 0.1f);
}

TEST(VoiceOscillatorLayers, PitchSweepFallsFromItsAmountToTheBaseFrequency) {
    VoiceParams p = test::plain_sine(100.f, 3000.f);
    p.osc.pitch_mod_amt = 12.5f;  // 12 semitones
    p.osc.pitch_mod_rate = 50.f;  // 100 ms sweep
    const Frames f = play(p, 48000);
    EXPECT_NEAR(test::period_estimate(std::span(f.left).subspan(64, 960)), 300.0, 40.0);  // near 160..200 Hz
    // From 0.5 s onward, the sweep must have settled at the base 100 Hz, which is 48000 / 100 =
    // 480 samples per period.
    EXPECT_NEAR(test::period_estimate(std::span(f.left).subspan(24000, 9600)), 480.0, 0.5);
}

// Noise layers.

VoiceParams noise_only() {
    // Sets mix to 1 and noise_layer_mix to 0, cuts the sine's decay to 5 ms, gives the noise a 2 s
    // decay and opens its filter to 20 kHz.
    VoiceParams p = test::plain_sine(100.f, 5.f);
    p.mix = 1.f;
    p.noise_layer_mix = 0.f;
    p.noise.decay = 2000.f;
    p.noise.filter_freq = 20000.f;
    return p;
}

TEST(VoiceNoiseLayers, KarplusStringRepeatsEveryPeriod) {
    VoiceParams p = noise_only();
    p.noise.type = 6;
    // At 44.1 kHz, a 441 Hz string has a 100-sample period. With a decay of 0.9999 and no damping,
    // successive periods nearly repeat, hence an autocorrelation above 0.98 at lag 100.
    p.noise.karplus_freq = 441.f;
    p.noise.karplus_decay = 0.9999f;
    p.noise.karplus_damp = 0.f;
    const Frames f = play(p, 4410, {}, 44100.f);
    const auto steady = std::span(f.left).subspan(500, 3000);
    EXPECT_NEAR(test::autocorrelation_period(steady, 50, 400), 100.0, 0.05);
    EXPECT_GT(test::autocorrelation(steady, 100), 0.98);
}

TEST(VoiceNoiseLayers, ColourTiltIsSkippedNearNeutral) {
    // 49.5 and 50.5 lie within 1 of the neutral 50 and must leave both tilt states at zero. 48.9
    // and 51.1 lie outside that range and must change them.
    for (const float colour : {49.5f, 50.5f, 48.9f, 51.1f}) {
        VoiceParams p = noise_only();
        p.noise.noise_color = colour;
        auto v = make_voice(RATE, p);
        hit(*v);
        pull(*v, 640);
        const bool untouched = v->noise1_tilt_state[0] == 0.f && v->noise1_tilt_state[1] == 0.f;
        EXPECT_EQ(untouched, std::fabs(colour - 50.f) < 1.f) << colour;
    }
}

TEST(VoiceNoiseLayers, ColourDarkensOrBrightens) {
    const auto band_ratio = [](float colour) {
        VoiceParams p = noise_only();
        p.noise.noise_color = colour;
        const Frames f = play(p, 48000);
        // This is the noise's amplitude at 8 kHz divided by its amplitude at 200 Hz, over one
        // second. Colour 0 must cut this ratio below a fifth of the neutral value, and colour 100
        // must more than double it.
        return test::goertzel_amplitude(f.left, 8000.0, RATE) / test::goertzel_amplitude(f.left, 200.0, RATE);
    };
    EXPECT_LT(band_ratio(0.f), 0.2 * band_ratio(50.f));
    EXPECT_GT(band_ratio(100.f), 2.0 * band_ratio(50.f));
}

TEST(VoiceNoiseLayers, WireNeedsMoreThanATouchOfMix) {
    const auto with_wire = [](float mix) {
        VoiceParams p = noise_only();
        p.noise.wire_mix = mix;
        return play(p, 2048).left;
    };
    const auto dry = with_wire(0.f);
    // A wire mix of 0.001 must render bit-identical to no wire, while 0.002 must differ.
    EXPECT_EQ(with_wire(0.001f), dry);
    EXPECT_NE(with_wire(0.002f), dry);
}

TEST(VoiceNoiseLayers, SliceStartReachesLayerOneOnly) {
    // A ramp sample: each value tells where playback stands.
    auto ramp = std::make_shared<SampleData>(1000);
    // Index i holds i / 1000, so any value read back gives the playback position as a fraction of
    // the 1000 samples.
    for (std::size_t i = 0; i < ramp->size(); ++i) (*ramp)[i] = float(i) / 1000.f;
    for (const bool second : {false, true}) {
        VoiceParams p = noise_only();
        p.noise.filter_freq = 20000.f;
        NoiseVoiceParams& n = second ? p.noise2 : p.noise;
        n.type = 5;
        n.decay = 2000.f;
        n.filter_freq = 20000.f;
        // The override below is 50. Layer 1 is expected to start at 0.5 (the override), and layer
        // 2 at 0.1 (its own sample_start of 10).
        n.sample_start = 10.f;
        if (second) {
            p.noise2.enable = true;
            p.noise_layer_mix = 1.f;
        }
        auto v = make_voice(RATE, p);
        // The slot starts empty, so the exchange hands back nullptr. The sample's rate equals
        // RATE, and pitch_ratio is set to 1 below.
        EXPECT_EQ(v->exchange_sample(second ? 1 : 0, ramp, RATE), nullptr);
        v->pitch_ratio = 1.f;
        v->trigger_velocity = 1.f;
        v->sample_start_override = 50.f;
        v->trigger(1.f, 0.f, std::nullopt);
        const Frames f = pull(*v, 400);
        // Past the attack and the filter's settling, the ramp passes unchanged.
        const float expected_start = second ? 0.1f : 0.5f;
        // Dividing by the envelope level removes its gain. 300 frames then advance 300 / 1000 =
        // 0.3 along the ramp from the expected start.
        EXPECT_NEAR(f.left[300] / v->noise_env.level, expected_start + 0.3f, 0.02f) << second;
    }
}

TEST(VoiceNoiseLayers, ReplacedSamplesAreHandedBack) {
    auto v = make_voice(RATE);
    auto first = std::make_shared<SampleData>(16, 0.5f);
    auto second = std::make_shared<SampleData>(16, 0.25f);
    EXPECT_EQ(v->exchange_sample(1, first, 44100.f), nullptr);
    const auto returned = v->exchange_sample(1, second, 44100.f);
    // The second exchange in the same slot hands back the first sample.
    EXPECT_EQ(returned, first);
    EXPECT_EQ(first.use_count(), 2);  // ours and the returned handle: the voice let go
}

}  // namespace
}  // namespace varek::voice_layers_test
