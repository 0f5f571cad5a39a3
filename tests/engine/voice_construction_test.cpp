/*
 * Checks how a voice behaves when it is first built and when its sample rate changes. A fresh
 * voice must output zeros and advance through 64-frame blocks. A voice moved to a new rate, with
 * its patch applied again, must render sample for sample like one built at that rate. Rate nudges
 * of up to 1 Hz keep the reverb's stored tail, while a 2 Hz change does not. Lowering the rate
 * must keep the chorus output finite. Here every set_sample_rate call is followed by apply_params
 * with the same patch.
 */
#include <gtest/gtest.h>

#include "engine/voice_test_support.h"

namespace varek {
namespace {

using test::Frames;
using test::hit;
using test::make_voice;
using test::pull;

TEST(VoiceConstruction, NewVoiceIsSilentAndRendersEverySixtyFourFrames) {
    auto v = make_voice(44100.f);
    // read_index starts at VOICE_BLOCK, which marks the block as used up. The expectation below
    // then requires each one-frame pull to leave the index at frame % 64 + 1.
    EXPECT_EQ(v->read_index, VOICE_BLOCK);
    EXPECT_FALSE(v->sounding());
    for (int frame = 0; frame < 200; ++frame) {
        const Frames f = pull(*v, 1);
        EXPECT_EQ(f.left[0], 0.f);
        EXPECT_EQ(f.right[0], 0.f);
        // Worked case: after frame 63 the index is 64. Frame 64 starts a new block and leaves it
        // at 1, so a block is rendered once every 64 pulls.
        EXPECT_EQ(v->read_index, std::uint64_t(frame % 64 + 1));
    }
}

// A busy patch: every layer, the sub, both FM paths, cluster, wires, click,
// the FM envelope and the comb reverb all depend on the rate.
VoiceParams rate_sensitive_patch() {
    VoiceParams p;
    p.osc.freq = 80.f;
    p.osc.sub_level = 0.5f;
    p.osc.fm_amount = 30.f;
    p.osc.synthesis_type = 1;
    p.osc.pitch_mod_amt = 20.f;
    p.osc.pitch_mod_rate = 40.f;
    p.osc2.enable = true;
    p.osc2.synthesis_type = 1;
    p.osc2.fm_amount = 0.4f;
    p.osc2.freq = 233.f;
    p.osc2.decay = 400.f;
    p.noise.wire_mix = 0.5f;
    p.noise.decay = 200.f;
    p.noise2.enable = true;
    p.noise2.type = 3;
    p.noise2.wire_mix = 0.4f;
    p.mix = 0.4f;
    p.click_type = 3;
    p.click_level = 0.6f;
    p.fx.reverb_mode = 1;
    p.fx.reverb_send = 0.5f;
    p.fx.delay_send = 0.3f;
    p.fx.chorus_mix = 0.3f;
    p.fx.widener_amt = 0.5f;
    p.osc.cluster_count = 4;
    return p;
}

TEST(VoiceConstruction, VoiceMovedToANewRateRendersLikeOneBuiltThere) {
    const VoiceParams p = rate_sensitive_patch();
    auto moved = make_voice(44100.f, p);
    // The test demands exact equality, so any state kept from 44.1 kHz after set_sample_rate and
    // apply_params would show up as a differing frame.
    moved->set_sample_rate(48000.f);
    moved->apply_params(p);
    auto built = make_voice(48000.f, p);
    hit(*moved);
    hit(*built);
    const Frames a = pull(*moved, 24000);
    const Frames b = pull(*built, 24000);
    // Two silent renders would also compare equal, so this level check keeps the loop below from
    // passing on silence.
    ASSERT_GT(test::rms(b.left), 0.01);
    for (std::size_t i = 0; i < a.left.size(); ++i) {
        ASSERT_EQ(a.left[i], b.left[i]) << "frame " << i;
        ASSERT_EQ(a.right[i], b.right[i]) << "frame " << i;
    }
}

TEST(VoiceConstruction, ReverbContentsSurviveARateNudgeOfOneHertzOrLess) {
    VoiceParams p = test::plain_sine(300.f, 20.f);
    p.fx.reverb_send = 1.f;
    p.fx.reverb_decay = 90.f;
    struct Case {
        float new_rate;
        bool rings;
    };
    // Nudges of 0.5 Hz and 1 Hz must leave the tail ringing, while 2 Hz must not. The line between
    // keeping and clearing the reverb therefore lies between 1 Hz and 2 Hz.
    for (const Case c : {Case{48000.5f, true}, Case{48001.f, true}, Case{48002.f, false}}) {
        auto v = make_voice(48000.f, p);
        hit(*v);
        pull(*v, 4800);
        // Once the dry voice has stopped (4800 frames is 100 ms at 48 kHz), any output after the
        // rate change can only come from the reverb's stored contents.
        ASSERT_FALSE(v->sounding());
        v->set_sample_rate(c.new_rate);
        v->apply_params(p);
        const Frames tail = pull(*v, 1024);
        // An RMS above 1e-4 counts as ringing. Each case compares that result with its own
        // expected flag.
        EXPECT_EQ(test::rms(tail.left) > 1e-4, c.rings) << c.new_rate;
    }
}

TEST(VoiceConstruction, ShrinkingTheRateKeepsTheChorusLineInRange) {
    VoiceParams p = test::plain_sine(300.f, 200.f);
    p.fx.chorus_mix = 1.f;
    auto v = make_voice(96000.f, p);
    hit(*v);
    pull(*v, 9000);  // the chorus writes past the end of a 44.1 kHz line
    // Lowering the rate from 96 kHz to 22.05 kHz after the chorus has written far into its line.
    // The only check is that every left sample stays finite.
    v->set_sample_rate(22050.f);
    v->apply_params(p);
    const Frames f = pull(*v, 4096);
    EXPECT_TRUE(test::all_finite(f.left));
}

}  // namespace
}  // namespace varek
