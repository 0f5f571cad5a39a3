/*
 * Tests how a trigger shapes a note: hat mode and gate scaling the decay, the Karplus string
 * length, the range and repeatability of the mutation draw and how the block position reaches it,
 * reversed notes, release, gated modulation envelopes and when the click is armed. Each test
 * builds a voice with make_voice, triggers it through hit, or through trigger directly when hit
 * would undo a field the test set, then reads frames or looks at the voice's members.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/voice/mutation.h"
#include "engine/voice_test_support.h"

namespace varek::voice_trigger_test {
namespace {

using test::Frames;
using test::hit;
using test::make_voice;
using test::pull;

// All frame counts below follow from this rate: a 400 ms decay is 19200 frames.
constexpr float RATE = 48000.f;

// Frames a plain sine rings for (oscillator and noise decay alike).
std::size_t ring_length(std::uint8_t hat_mode, std::optional<float> gate) {
    // Oscillator and noise decay are both 400 ms so neither layer outlasts the other. The 20 s
    // limit of 960000 frames lies well past the longest case, hat mode 2 at 1.5 × 0.4 × 5 × 48000
    // + 48 = 144048 frames.
    VoiceParams p = test::plain_sine(200.f, 400.f);
    p.noise.decay = 400.f;
    p.hat_mode = hat_mode;
    auto v = make_voice(RATE, p);
    hit(*v, {.gate = gate});
    return test::frames_until_silent(*v, 20 * std::size_t(RATE));
}

TEST(VoiceTrigger, HatModeAndGateScaleTheDecay) {
    // An exponential decay reaches silence 1.5 decay times after its 1 ms attack.
    const double normal = double(ring_length(0, std::nullopt));
    // 1.5 × 0.4 × 48000 = 28800 frames, plus 48 for the 1 ms attack, within 64 frames.
    EXPECT_NEAR(normal, 1.5 * 0.4 * RATE + 48, 64);
    struct Case {
        std::uint8_t hat_mode;
        std::optional<float> gate;
        double factor;
    };
    // The factors multiply: hat mode 1 alone gives 0.08, and with a 50 % gate 0.04. The allowance
    // grows by 0.2 % of the expectation, so for hat mode 2 it is 64 + 288 frames.
    for (const Case c : {Case{1, std::nullopt, 0.08}, Case{2, std::nullopt, 5.0}, Case{3, std::nullopt, 0.02},
                         Case{0, 0.5f, 0.5}, Case{1, 0.5f, 0.04}}) {
        const double expected = 1.5 * 0.4 * c.factor * RATE + 48;
        EXPECT_NEAR(double(ring_length(c.hat_mode, c.gate)), expected, 64 + 0.002 * expected)
            << "hat mode " << int(c.hat_mode) << " gate " << c.gate.value_or(1.f);
    }
}

TEST(VoiceTrigger, KarplusStringLengthFollowsItsFrequency) {
    struct Case {
        float frequency;
        std::size_t cells;
    };
    // At 44100 Hz the length is rate over frequency held between 4 and 4095. 441 Hz gives 100
    // cells and 8820 Hz gives 5. 11025 Hz and 20000 Hz stop at 4, and 10 Hz and 5 Hz stop at 4095.
    // Both sides' strings are checked.
    for (const Case c : {Case{10.f, 4095}, Case{5.f, 4095}, Case{20000.f, 4}, Case{441.f, 100},
                         Case{8820.f, 5}, Case{11025.f, 4}}) {
        VoiceParams p;
        p.noise.type = 6;
        p.noise.karplus_freq = c.frequency;
        auto v = make_voice(44100.f, p);
        hit(*v);
        EXPECT_EQ(v->karplus1_l.write_position(), c.cells) << c.frequency;
        EXPECT_EQ(v->karplus1_r.excitation_left(), c.cells) << c.frequency;
    }
}

// 2000 draws cycle through 127 velocities and 65 block positions.
TEST(VoiceTrigger, MutationStaysWithinItsRangesAndRepeatsForTheSameTrigger) {
    float widest_pitch = 0.f;
    for (int k = 0; k < 2000; ++k) {
        const float velocity = float(k % 127) / 127.f;
        const Mutation m = draw_mutation(velocity, 1.f, float(k % 65));
        EXPECT_LE(std::fabs(m.pitch), 24.f);
        EXPECT_GE(m.decay, std::exp2(-1.5f));
        EXPECT_LE(m.decay, std::exp2(1.5f));
        EXPECT_GE(m.cutoff, 0.25f);
        EXPECT_LE(m.cutoff, 4.f);
        EXPECT_GE(m.drive, 0.f);
        EXPECT_LE(m.drive, 50.f);
        EXPECT_LE(std::fabs(m.pan), 0.8f);
        EXPECT_LE(std::fabs(m.noise), 0.5f);
        widest_pitch = std::max(widest_pitch, std::fabs(m.pitch));
    }
    EXPECT_GT(widest_pitch, 20.f);  // the range is really used

    // A zero, a tiny and a not-a-number amount all leave the note as it is.
    for (float amount : {0.f, 0.001f, NAN}) {
        const Mutation neutral = draw_mutation(0.8f, amount, 3.f);
        EXPECT_EQ(neutral.pitch, 0.f);
        EXPECT_EQ(neutral.cutoff, 1.f);
        EXPECT_EQ(neutral.decay, 1.f);
        EXPECT_EQ(neutral.drive, 0.f);
        EXPECT_EQ(neutral.pan, 0.f);
        EXPECT_EQ(neutral.noise, 0.f);
    }

    // The draw depends only on its arguments: equal arguments give equal mutations.
    const Mutation a = draw_mutation(0.7f, 0.6f, 12.f);
    const Mutation b = draw_mutation(0.7f, 0.6f, 12.f);
    EXPECT_EQ(a.pitch, b.pitch);
    EXPECT_EQ(a.pan, b.pan);
    // Hits of full velocity (the default step) one frame apart mutate differently.
    for (float position = 0.f; position < 64.f; position += 1.f) {
        const Mutation here = draw_mutation(1.f, 0.5f, position);
        const Mutation next = draw_mutation(1.f, 0.5f, position + 1.f);
        // Neighbouring positions must differ by more than 0.01 in pitch.
        EXPECT_GT(std::fabs(here.pitch - next.pitch), 0.01f) << position;
    }
}

// On a fresh voice the first pull renders a block and reads 10 frames, leaving the index at 10.
// That is the position the mutation must be drawn with. The trigger then sets the index to
// VOICE_BLOCK, so the note starts on a freshly rendered block.
TEST(VoiceTrigger, MutationReachesTheNoteThroughTheBlockPosition) {
    auto v = make_voice(RATE, test::plain_sine(200.f));
    pull(*v, 10);  // the trigger arrives at frame 10 of a block
    hit(*v, {.mutation = 1.f});
    const Mutation expected = draw_mutation(1.f, 1.f, 10.f);
    EXPECT_EQ(v->mutation.pitch, expected.pitch);
    EXPECT_EQ(v->mutation.decay, expected.decay);
    EXPECT_EQ(v->read_index, VOICE_BLOCK);
}

// reverse is set and trigger called directly because hit would clear reverse. A 200 ms decay at a
// 50 % gate swells for 100 ms, or 4800 frames. level_at takes the peak of the 96 frames centred on
// a frame, and the silence check starts 5 ms plus one block past frame 4800.
TEST(VoiceTrigger, ReversedNoteSwellsOverItsDecayAndStopsShort) {
    VoiceParams p = test::plain_sine(1000.f, 200.f);
    p.noise.decay = 200.f;
    auto v = make_voice(RATE, p);
    v->reverse = true;
    v->trigger_velocity = 1.f;
    v->trigger(1.f, 0.f, 0.5f);  // a 50 % gate: the swell lasts 100 ms
    const Frames f = pull(*v, 9600);
    const auto level_at = [&](std::size_t frame) {
        return test::peak(std::span(f.left).subspan(frame - 48, 96));
    };
    // A linear rise: a quarter, half and nearly full level at 25, 50 and 95 ms.
    EXPECT_NEAR(level_at(1200), 0.25, 0.03);
    EXPECT_NEAR(level_at(2400), 0.5, 0.03);
    EXPECT_NEAR(level_at(4560), 0.95, 0.03);
    // Silent within 5 ms of the peak (but for the filter's last ringing).
    EXPECT_LT(test::peak(std::span(f.left).subspan(4800 + 240 + 64, 2000)), 1e-9f);
}

TEST(VoiceTrigger, ReleaseFadesTheFirstLayersAndLetsTheSecondOscillatorRingOn) {
    VoiceParams p = test::plain_sine(300.f, 2000.f);
    p.osc_layer_mix = 0.f;
    p.osc2.enable = true;
    p.osc2.decay = 2000.f;
    auto v = make_voice(RATE, p);
    hit(*v, {.gate = 1.f});
    pull(*v, 4800);
    const float amp_before = v->amp_env.level;
    v->release();
    pull(*v, 2400);  // the 50 ms release
    EXPECT_GT(amp_before, 0.5f);
    EXPECT_LT(v->amp_env.level, 0.011f * amp_before);
    EXPECT_GT(v->osc2_env.level, 0.5f);
    EXPECT_TRUE(v->sounding());
}

// Without a gate the envelope passes through and ends idle within 100 ms. With one it holds at the
// 0.6 sustain until release, then goes idle.
TEST(VoiceTrigger, ModulationEnvelopesSustainOnlyUnderAGate) {
    VoiceParams p = test::plain_sine(300.f, 3000.f);
    p.me1.attack = 0.001f;
    p.me1.decay = 0.01f;
    p.me1.sustain = 0.6f;
    p.me1.release = 0.01f;
    for (const bool gated : {false, true}) {
        auto v = make_voice(RATE, p);
        hit(*v, {.gate = gated ? std::optional<float>(1.f) : std::nullopt});
        pull(*v, 4800);
        if (gated) {
            EXPECT_EQ(v->mod_env1.stage, EnvelopeStage::Sustain);
            EXPECT_FLOAT_EQ(v->mod_env1.level, 0.6f);
            v->release();
            pull(*v, 4800);
        }
        EXPECT_EQ(v->mod_env1.stage, EnvelopeStage::Idle) << gated;
    }
}

// The oscillator level is 0, so any sound in the first 256 frames, four blocks, is the click. Type
// 0 never clicks, and for type 1 the level threshold lies between 0.001 and 0.002.
TEST(VoiceTrigger, ClickIsArmedOnlyWhenOnAndAudible) {
    struct Case {
        std::uint8_t type;
        float level;
        bool clicks;
    };
    for (const Case c :
         {Case{0, 1.f, false}, Case{1, 0.001f, false}, Case{1, 0.002f, true}, Case{4, 0.5f, true}}) {
        VoiceParams p = test::plain_sine(100.f);
        p.osc.level = 0.f;  // only the click can sound
        p.click_type = c.type;
        p.click_level = c.level;
        auto v = make_voice(RATE, p);
        hit(*v);
        const Frames f = pull(*v, 256);
        EXPECT_EQ(test::peak(f.left) > 0.f, c.clicks) << int(c.type) << " " << c.level;
    }
}

}  // namespace
}  // namespace varek::voice_trigger_test
