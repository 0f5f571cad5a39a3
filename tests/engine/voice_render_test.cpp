#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/voice/channel_compressor.h"
#include "engine/voice_test_support.h"

namespace varek::voice_render_test {
namespace {

using test::Frames;
using test::hit;
using test::make_voice;
using test::play;
using test::pull;

constexpr float RATE = 48000.f;

TEST(VoiceRender, KickHasItsPeriodAndIsFortyDecibelsDownAtItsDecayTime) {
    VoiceParams p = test::plain_sine(50.f, 300.f);
    const Frames f = play(p, 24000);
    EXPECT_NEAR(test::period_estimate(std::span(f.left).subspan(960, 4800)), 960.0, 0.5);
    // Level over one cycle around a time (after the 1 ms attack).
    const auto level_at = [&](double seconds) {
        const auto centre = std::size_t((seconds + 0.001) * RATE);
        return test::rms(std::span(f.left).subspan(centre - 480, 960));
    };
    // From 60 ms on (past the start-up of the oscillator's DC blocker) the
    // level falls by 40 dB per decay time: 20 dB over the 150 ms from 60 to 210 ms.
    EXPECT_NEAR(test::to_db(level_at(0.21) / level_at(0.06)), -20.0, 0.3);
    EXPECT_NEAR(test::to_db(level_at(0.3) / level_at(0.15)), -20.0, 0.3);
}

// The oscillator's DC blocker takes its corner from the rate: a 50 Hz kick
// is as loud at 192 kHz as at 44.1 kHz.
TEST(VoiceRender, ABassNoteHasTheSameLevelAtEveryRate) {
    const auto bass_level = [](float rate) {
        const Frames f = play(test::plain_sine(50.f, 5000.f), std::size_t(rate), {}, rate);
        const std::span<const float> late = std::span(f.left).subspan(f.left.size() / 2);
        return test::to_db(test::goertzel_amplitude(late, 50.0, rate));
    };
    const double reference = bass_level(44100.f);
    for (const float rate : {96000.f, 192000.f}) EXPECT_NEAR(bass_level(rate), reference, 0.2) << rate;
}

TEST(VoiceRender, IdleVoiceWithoutSendsRendersZerosAndTouchesNothing) {
    VoiceParams p = test::plain_sine(300.f, 20.f);
    p.fx.reverb_send = 0.5f;
    p.fx.spectral_send = 0.5f;
    auto v = make_voice(RATE, p);
    hit(*v);
    pull(*v, 4800);
    ASSERT_FALSE(v->sounding());
    // Close every send: from now on the voice is silent.
    p.fx.reverb_send = 0.001f;
    p.fx.delay_send = 0.001f;
    p.fx.delay_feedback = 0.001f;
    v->apply_params(p);
    const auto levels = v->spectral_l.band_levels();
    const float tail = v->reverb_l.tail_level();
    const float lfo = v->lfo1.phase();
    ASSERT_GT(tail, 0.f);
    const Frames f = pull(*v, 4800);
    EXPECT_EQ(test::peak(f.left), 0.f);
    EXPECT_EQ(test::peak(f.right), 0.f);
    EXPECT_EQ(v->spectral_l.band_levels(), levels);
    EXPECT_EQ(v->reverb_l.tail_level(), tail);
    EXPECT_EQ(v->lfo1.phase(), lfo);
}

TEST(VoiceRender, AVoiceNeverTriggeredIsSilentWhateverItsRecord) {
    // Every unit on, sends open, tails allowed to run: without a trigger
    // there is nothing for them to ring with.
    test::SeededRandom random(5);
    for (int n = 0; n < 200; ++n) {
        const VoiceParams p = test::random_voice_params(random);
        auto v = make_voice(44100.f, p);
        const Frames f = pull(*v, 64 * 8);
        ASSERT_EQ(std::max(test::peak(f.left), test::peak(f.right)), 0.f) << "record " << n;
    }
}

// A block the voice marks silent is passed over by the engine, so the mark
// must never stand on a sample other than +0: idle, hit and ringing out
// through the effects that hold sound (or signed zeros) after a note. Idle
// voices with open sends, and notes once rung out, do get the mark.
TEST(VoiceRender, ABlockMarkedSilentHoldsPlusZeroThroughout) {
    const auto with = [](auto change) {
        VoiceParams p = test::plain_sine(300.f, 20.f);
        p.fx.reverb_decay = 5.f;
        change(p);
        return p;
    };
    const std::vector<VoiceParams> records = {
        with([](VoiceParams&) {}),
        with([](VoiceParams& p) { p.fx.reverb_send = 0.5f; }),
        with([](VoiceParams& p) {
            p.fx.reverb_send = 0.5f;
            p.fx.reverb_mode = 1;  // Hall
        }),
        with([](VoiceParams& p) {
            p.fx.delay_send = 0.4f;
            p.fx.delay_feedback = 0.3f;
            p.fx.delay_time = 20.f;
        }),
        with([](VoiceParams& p) {
            p.fx.bit_crush = 60.f;
            p.fx.bit_crush_dither = 1.f;
            p.fx.reverb_send = 0.2f;
        }),
        with([](VoiceParams& p) {
            p.pan = -1.f;  // the right side carries -0 wherever the left is negative
            p.fx.distort = 50.f;
            p.fx.spectral_send = 0.5f;
        }),
    };
    for (std::size_t n = 0; n < records.size(); ++n) {
        auto v = make_voice(48000.f, records[n]);
        const auto marked = [&](int block) {
            v->render_block();
            if (!v->out_silent) return false;
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(v->out_l[i]), 0u)
                    << "record " << n << " block " << block;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(v->out_r[i]), 0u)
                    << "record " << n << " block " << block;
            }
            return true;
        };
        for (int block = 0; block < 3; ++block) EXPECT_TRUE(marked(block)) << "record " << n;
        hit(*v);
        int first = -1;
        for (int block = 0; block < 8000 && first < 0; ++block)
            if (marked(block)) first = block;
        EXPECT_GE(first, 0) << "record " << n;
        // Echoes may come back after a silent block.
        for (int block = 0; block < 100; ++block) marked(block);
        ASSERT_FALSE(::testing::Test::HasFailure());
    }
}

TEST(VoiceRender, ACrushedNoteEndsInSilence) {
    // A crush amount whose level count is not a whole number, then drive,
    // a low shelf and a running delay, all of which would carry an offset on.
    VoiceParams p = test::plain_sine(200.f, 100.f);
    p.fx.bit_crush = 40.f;
    p.fx.distort = 30.f;
    p.fx.eq_low_gain = 4.f;
    p.fx.delay_feedback = 0.3f;
    auto v = make_voice(RATE, p);
    hit(*v);
    const Frames note = pull(*v, 24000);
    EXPECT_GT(test::rms(note.left), 0.1);
    ASSERT_FALSE(v->sounding());
    const Frames after = pull(*v, 24000);
    EXPECT_EQ(std::max(test::peak(after.left), test::peak(after.right)), 0.f);
}

// A rectified note, alone and into each reverb (loud, frozen after the
// note): the channel carries no offset while it sounds, and the tails that
// ring on after the note are centred on zero and die away. Folded after the
// rectifier the note does carry an offset (a symmetric curve bending a
// lopsided wave), and it reaches the reverb; the reverb lets it go.
TEST(VoiceRender, NoStageLeavesAnOffsetInTheSoundOrItsTails) {
    struct Case {
        const char* name;
        float reverb_send;
        std::uint8_t reverb_mode;  // 0 TinCan, 1 Hall
        bool freeze_after_note;
        float fold;
    };
    const Case cases[] = {
        {"dry", 0.f, 0, false, 0.f},
        {"tincan", 0.8f, 0, false, 0.f},
        {"tincan frozen", 0.8f, 0, true, 0.f},
        {"hall", 0.8f, 1, false, 0.f},
        {"folded into tincan", 0.8f, 0, false, 0.6f},
    };
    const auto centred = [](const Frames& f, double share) {
        return std::fabs(test::mean(f.left)) < 1e-4 + share * test::rms(f.left);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceParams p = test::plain_sine(110.f, 1000.f);
        p.fx.distort = 50.f;
        p.fx.distort_algo = static_cast<std::uint8_t>(DistortAlgo::Rectify);
        p.fx.wavefold_amt = c.fold;
        p.fx.reverb_send = c.reverb_send;
        p.fx.reverb_mode = c.reverb_mode;
        p.fx.reverb_decay = 95.f;
        auto v = make_voice(RATE, p);
        hit(*v);
        pull(*v, std::size_t(0.2f * RATE));
        const Frames note = pull(*v, std::size_t(0.3f * RATE));
        test::frames_until_silent(*v, std::size_t(2.f * RATE));
        ASSERT_FALSE(v->sounding());
        if (c.freeze_after_note) {
            p.fx.reverb_freeze = true;
            v->apply_params(p);
        }
        // Half a second into the tail, and two seconds later.
        const Frames early = pull(*v, std::size_t(0.5f * RATE));
        pull(*v, std::size_t(1.5f * RATE));
        const Frames late = pull(*v, std::size_t(0.5f * RATE));
        if (c.fold == 0.f) {
            EXPECT_TRUE(centred(note, 0.05));
            EXPECT_TRUE(centred(early, 0.05));
        }
        EXPECT_TRUE(centred(late, 0.05));
        if (c.reverb_send > 0.f && !c.freeze_after_note) {
            EXPECT_LT(test::rms(late.left), 0.5 * test::rms(early.left)) << "the tail dies away";
        }
    }
}

TEST(VoiceRender, EffectTailsRingOnAfterTheNote) {
    struct Case {
        float delay_send, delay_feedback, reverb_send;
        bool freeze;
    };
    for (const Case c : {Case{0.5f, 0.f, 0.f, false}, Case{0.5f, 0.3f, 0.f, false},
                         Case{0.f, 0.f, 0.5f, false}, Case{0.f, 0.f, 0.f, true}}) {
        VoiceParams p = test::plain_sine(300.f, 20.f);
        p.fx.delay_time = 100.f;
        p.fx.delay_send = c.delay_send;
        p.fx.delay_feedback = c.delay_feedback;
        p.fx.reverb_send = c.freeze ? 0.5f : c.reverb_send;
        auto v = make_voice(RATE, p);
        hit(*v);
        pull(*v, 2400);  // 50 ms: the note is over
        ASSERT_FALSE(v->sounding());
        if (c.freeze) {  // a frozen reverb keeps playing with its send closed
            p.fx.reverb_send = 0.f;
            p.fx.reverb_freeze = true;
            v->apply_params(p);
        }
        const Frames tail = pull(*v, 9600);
        EXPECT_GT(test::rms(tail.left), 1e-4)
            << c.delay_send << " " << c.delay_feedback << " " << c.reverb_send;
    }
}

TEST(VoiceRender, DelayWithFeedbackKeepsRunningWhenItsSendCloses) {
    // Send 0 with feedback 0.3 still runs the delay: what it holds keeps
    // circulating and decaying, so reopening the send later brings back a
    // quieter echo than a delay that stood still.
    const auto reopened_echo = [](float feedback_while_closed) {
        VoiceParams p = test::plain_sine(300.f, 20.f);
        p.fx.delay_time = 300.f;
        p.fx.delay_send = 0.5f;
        p.fx.delay_feedback = 0.3f;
        auto v = make_voice(RATE, p);
        hit(*v);
        pull(*v, 2400);
        p.fx.delay_send = 0.f;
        p.fx.delay_feedback = feedback_while_closed;
        v->apply_params(p);
        pull(*v, 14400);  // one echo period later
        p.fx.delay_send = 0.5f;
        p.fx.delay_feedback = 0.3f;
        v->apply_params(p);
        return test::rms(pull(*v, 14400).left);
    };
    const double kept_running = reopened_echo(0.3f);
    const double stood_still = reopened_echo(0.f);
    EXPECT_GT(kept_running, 0.f);
    EXPECT_LT(kept_running, 0.6 * stood_still);
}

// Each stage's threshold: at it the stage is skipped (the output equals the
// stage switched off), just above it the stage runs.
TEST(VoiceRender, EffectStagesSwitchAtTheirThresholds) {
    VoiceParams base = test::plain_sine(220.f, 200.f);
    base.mix = 0.3f;
    base.noise.decay = 200.f;
    const std::vector<float> dry = play(base, 2048).left;
    struct Case {
        const char* stage;
        void (*set)(VoiceParams&, bool);
    };
    const Case cases[] = {
        {"transient", [](VoiceParams& p, bool on) { p.trans_attack = on ? 0.011f : 0.01f; }},
        {"frequency shift",
         [](VoiceParams& p, bool on) {
             p.fx.freq_shift = 0.05f;
             p.fx.freq_shift_mix = on ? 0.002f : 0.001f;
         }},
        {"distortion", [](VoiceParams& p, bool on) { p.fx.distort = on ? 0.2f : 0.1f; }},
        {"wavefold", [](VoiceParams& p, bool on) { p.fx.wavefold_amt = on ? 0.002f : 0.001f; }},
        {"eq low", [](VoiceParams& p, bool on) { p.fx.eq_low_gain = on ? 0.06f : -0.05f; }},
        {"eq high", [](VoiceParams& p, bool on) { p.fx.eq_high_gain = on ? -0.06f : 0.05f; }},
        {"phaser", [](VoiceParams& p, bool on) { p.fx.phaser_mix = on ? 0.002f : 0.001f; }},
        {"compressor",
         [](VoiceParams& p, bool on) {
             p.comp_thresh = -30.f;
             p.comp_ratio = on ? 1.002f : 1.001f;
         }},
        {"delay",
         [](VoiceParams& p, bool on) {
             p.fx.delay_time = 10.f;
             p.fx.delay_send = on ? 0.002f : 0.001f;
         }},
        {"reverb", [](VoiceParams& p, bool on) { p.fx.reverb_send = on ? 0.002f : 0.001f; }},
    };
    for (const Case& c : cases) {
        VoiceParams off = base;
        c.set(off, false);
        VoiceParams on = base;
        c.set(on, true);
        EXPECT_EQ(play(off, 2048).left, dry) << c.stage;
        EXPECT_NE(play(on, 2048).left, dry) << c.stage;
    }
}

TEST(VoiceRender, SaturationTopologyScalesTheDistortionDrive) {
    const auto distorted = [](std::uint8_t topology, float amount) {
        VoiceParams p = test::plain_sine(220.f, 200.f);
        p.sat_topology = topology;
        p.fx.distort = amount;
        return play(p, 2048).left;
    };
    EXPECT_EQ(distorted(2, 50.f), distorted(0, 25.f));  // DualStage drives at half
    EXPECT_EQ(distorted(3, 50.f), distorted(1, 35.f));  // Parallel at 0.7
    EXPECT_NE(distorted(0, 50.f), distorted(0, 25.f));
}

TEST(VoiceRender, HallModeFeedsTheSecondReverbInsteadOfTheFirst) {
    VoiceParams p = test::plain_sine(300.f, 20.f);
    p.fx.reverb_send = 0.5f;
    p.fx.reverb_mode = 1;
    auto v = make_voice(RATE, p);
    hit(*v);
    const Frames f = pull(*v, 9600);
    EXPECT_EQ(v->reverb_l.tail_level(), 0.f);
    EXPECT_GT(v->reverb_b_l.tail_level(), 0.f);
    EXPECT_GT(test::rms(std::span(f.left).subspan(4800)), 1e-4);
}

TEST(VoiceRender, CompressorFollowsItsKeyOnlyWhileTheKeySounds) {
    VoiceParams p = test::plain_sine(220.f, 200.f);
    p.comp_thresh = -20.f;
    p.comp_ratio = 8.f;
    const auto render = [&](std::uint8_t source, float key) {
        VoiceParams q = p;
        q.sc_source = source;
        auto v = make_voice(RATE, q);
        hit(*v);
        v->sidechain_level = key;
        return pull(*v, 4800).left;
    };
    const auto own = render(0, 0.f);
    EXPECT_EQ(render(3, 1e-6f), own);  // a silent key channel changes nothing
    EXPECT_EQ(render(0, 0.9f), own);   // nor does a key without a source
    // A key at -0.9 dB is 19.1 dB over the threshold: 16.7 dB of reduction at 8:1.
    p.comp_ratio = 1.f;
    const auto uncompressed = render(0, 0.f);
    p.comp_ratio = 8.f;
    const auto ducked = render(3, 0.9f);
    const auto settled = [](const std::vector<float>& x) {
        return test::rms(std::span(x).subspan(960, 960));
    };
    EXPECT_NEAR(test::to_db(settled(ducked) / settled(uncompressed)), -16.7, 0.3);
}

// Where passes_silence says so, skipping the block gives the bits of
// processing it: through a hit, its release into rest, a silence of +0 and
// -0 and a second hit, for thresholds above and below the detector's floor.
TEST(ChannelCompressor, PassingOverSilenceGivesTheBitsOfProcessingIt) {
    // The detector falls below its floor about 1.7 s after the hit.
    std::vector<float> input = test::sine(120.0, RATE, 4800, 0.9f);
    input.resize(3 * 48000, 0.f);
    std::fill(input.begin() + 130000, input.begin() + 130064, -0.f);
    const auto hit = test::sine(80.0, RATE, 4800, 0.5f);
    input.insert(input.end(), hit.begin(), hit.end());
    for (const float threshold : {-20.f, -130.f}) {
        ChannelCompressor one(RATE), block(RATE);
        for (ChannelCompressor* c : {&one, &block}) c->set_params(threshold, 4.f);
        std::vector<float> expected = input, got = input;
        for (float& x : expected) x = one.process(x, std::fabs(x));
        std::size_t passed = 0;
        for (std::size_t i = 0; i < got.size(); i += 64) {
            const std::size_t n = std::min<std::size_t>(64, got.size() - i);
            if (block.passes_silence(got.data() + i, n)) {
                ++passed;
                continue;
            }
            for (std::size_t k = i; k < i + n; ++k) got[k] = block.process(got[k], std::fabs(got[k]));
        }
        EXPECT_GT(passed, 500u);
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0) << threshold;
        EXPECT_EQ(one.envelope(), block.envelope());
    }
}

TEST(ChannelCompressor, SteadyLevelAboveThresholdIsReducedByTheRatio) {
    ChannelCompressor c(RATE);
    c.set_params(-20.f, 4.f);
    c.update_coefficients();
    EXPECT_FLOAT_EQ(c.attack_coefficient(), std::exp(-1.f / (RATE * 0.005f)));
    EXPECT_FLOAT_EQ(c.release_coefficient(), std::exp(-1.f / (RATE * 0.05f)));
    float y = 0.f;
    for (int i = 0; i < 48000; ++i) y = c.process(0.5f, 0.5f);  // -6 dB in, 14 dB over
    EXPECT_NEAR(test::to_db(y), -20.0 + 14.0 / 4.0, 0.01);
    c.process(1.f, NAN);
    EXPECT_TRUE(std::isfinite(c.envelope()));
}

TEST(VoiceRender, FullNoiseMixRemovesTheOscillatorsAndTheFeedback) {
    const auto with_mix = [](float mix, float osc_freq) {
        VoiceParams p = test::plain_sine(osc_freq, 300.f);
        p.mix = mix;
        p.noise.decay = 300.f;
        p.feedback_amount = 0.5f;
        return play(p, 2048).left;
    };
    EXPECT_EQ(with_mix(0.999f, 100.f), with_mix(0.999f, 700.f));
    EXPECT_NE(with_mix(0.998f, 100.f), with_mix(0.998f, 700.f));
}

TEST(VoiceRender, FeedbackTapFollowsTheFeedbackAmount) {
    for (const float amount : {0.f, 0.001f, 0.5f}) {
        VoiceParams p = test::plain_sine(100.f, 300.f);
        p.feedback_amount = amount;
        auto v = make_voice(RATE, p);
        v->feedback_tap = 0.3f;
        hit(*v);
        pull(*v, 100);
        EXPECT_EQ(v->feedback_tap == 0.f, amount <= 0.001f) << amount;
    }
}

TEST(VoiceRender, PanClampsAtTheSides) {
    VoiceParams p = test::plain_sine(300.f, 300.f);
    p.pan = 0.7f;
    const Frames right = play(p, 2048, {.pan = 0.5f});
    EXPECT_EQ(test::peak(right.left), 0.f);
    EXPECT_GT(test::peak(right.right), 0.5f);
    p.pan = 0.f;
    const Frames centre = play(p, 2048);
    EXPECT_EQ(centre.left, centre.right);
}

TEST(VoiceRender, MorphModulationReachesTheNextBlock) {
    VoiceParams p = test::plain_sine(300.f, 300.f);
    p.me1.attack = 0.f;
    p.me1.decay = 5.f;
    p.me1.sustain = 1.f;
    p.me1.slots[0] = {108, 0.4f};
    auto v = make_voice(RATE, p);
    v->follow_global_morph(0.3f);
    hit(*v);
    pull(*v, 128);
    EXPECT_NEAR(v->morph, 0.7f, 1e-3f);
    v->follow_global_morph(0.9f);
    pull(*v, 64);
    EXPECT_EQ(v->morph, 1.f);
}

TEST(VoiceRender, TriggerInTheMiddleOfABlockStartsAFreshOne) {
    auto v = make_voice(RATE, test::plain_sine(300.f));
    pull(*v, 10);
    hit(*v);
    EXPECT_EQ(v->read_index, VOICE_BLOCK);
    const Frames f = pull(*v, 1);
    EXPECT_EQ(v->read_index, 1u);
    EXPECT_GE(f.left[0], 0.f);
}

}  // namespace
}  // namespace varek::voice_render_test
