/*
 * Tests how the voice takes parameter values. set_param writes an identifier's value into its
 * field, rounding and limiting where a field requires it, and unknown identifiers change nothing.
 * apply_modulation and apply_lane_modulation are checked directly on ModBuffers, both case by case
 * and whole-block against sample-by-sample. Further tests cover block-rate targets, values that
 * apply_params derives for envelopes and the noise filter, and value layering. In the layering
 * test, values stack as the record, learned values, song automation, then step locks set through
 * set_param. end_locks releases any lock not named in its set.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "engine/voice/mod_buffers.h"
#include "engine/voice_test_support.h"
#include "models/lane_param.h"

namespace varek::voice_params_test {
namespace {

using test::hit;
using test::make_voice;
using test::pull;

constexpr float RATE = 48000.f;

// Converts the enum to the byte identifier that set_param, mod_lane_of and apply_modulation take.
std::uint8_t id(LaneParam p) {
    return lane_param_id(p);
}

TEST(VoiceSetParam, ChoicesAreRoundedAndLimited) {
    struct Case {
        LaneParam param;
        float value;
        std::function<std::uint8_t(const VoiceParams&)> field;
        std::uint8_t expected;
    };
    const auto noise_model = [](const VoiceParams& p) { return p.noise.filter_model; };
    const auto braids = [](const VoiceParams& p) { return p.osc.braids_wave; };
    // Choice fields round to the nearest value, with halves going up, and are then limited.
    // FilterModel: 3.5 gives 4, 12.7 gives 11, and both −3 and NaN give 0. BraidsWave: 30 gives
    // 24, 2.49 gives 2 and 2.5 gives 3.
    const Case cases[] = {
        {LaneParam::FilterModel, 3.5f, noise_model, 4}, {LaneParam::FilterModel, 12.7f, noise_model, 11},
        {LaneParam::FilterModel, -3.f, noise_model, 0}, {LaneParam::FilterModel, NAN, noise_model, 0},
        {LaneParam::BraidsWave, 30.f, braids, 24},      {LaneParam::BraidsWave, 2.49f, braids, 2},
        {LaneParam::BraidsWave, 2.5f, braids, 3},
    };
    for (const Case& c : cases) {
        auto v = make_voice(RATE);
        v->set_param(id(c.param), c.value);
        EXPECT_EQ(c.field(v->params), c.expected) << lane_param_name(c.param) << " " << c.value;
    }
    // The main filter's model is not what identifier 31 sets.
    auto v = make_voice(RATE);
    // FilterModel writes the noise layer's filter_model, as the cases above read. The main
    // filter's model must therefore stay at 0.
    v->set_param(id(LaneParam::FilterModel), 5.f);
    EXPECT_EQ(v->params.filter.model, 0);
}

TEST(VoiceSetParam, EveryValueLandsInItsField) {
    using Field = std::function<float(const VoiceParams&)>;
    struct Case {
        LaneParam param;
        float value;
        Field field;
        float stored;
    };
    // Fifteen cases store their value unchanged; OscDecay and Decay both write osc.decay. The
    // other six are limited: PitchCurve 1.5 to 1, Osc2PitchHold 80 to 50, FmDecay 0 to 1,
    // Noise2Color 120 to 100, FeedbackAmt −1 to 0 and Osc2BraidsColor 2 to 1.
    const Case cases[] = {
        {LaneParam::Level, -12.f, [](auto& p) { return p.level; }, -12.f},
        {LaneParam::Mix, 0.3f, [](auto& p) { return p.mix; }, 0.3f},
        {LaneParam::Pitch, 123.f, [](auto& p) { return p.osc.freq; }, 123.f},
        {LaneParam::OscDecay, 77.f, [](auto& p) { return p.osc.decay; }, 77.f},
        {LaneParam::Decay, 78.f, [](auto& p) { return p.osc.decay; }, 78.f},
        {LaneParam::NoiseFilterQ, 3.f, [](auto& p) { return p.noise.filter_q; }, 3.f},
        {LaneParam::SampleLength, 40.f, [](auto& p) { return p.noise.sample_length; }, 40.f},
        {LaneParam::Filter, 900.f, [](auto& p) { return p.filter.cutoff; }, 900.f},
        {LaneParam::DelaySend, 0.4f, [](auto& p) { return p.fx.delay_send; }, 0.4f},
        {LaneParam::ReverbSend, 0.6f, [](auto& p) { return p.fx.reverb_send; }, 0.6f},
        {LaneParam::ChorusMix, 0.2f, [](auto& p) { return p.fx.chorus_mix; }, 0.2f},
        {LaneParam::ClickDuration, 3.f, [](auto& p) { return p.click_duration; }, 3.f},
        {LaneParam::Noise2WireDamping, 0.7f, [](auto& p) { return p.noise2.wire_damping; }, 0.7f},
        {LaneParam::PitchCurve, 1.5f, [](auto& p) { return p.osc.pitch_curve; }, 1.f},
        {LaneParam::Osc2PitchHold, 80.f, [](auto& p) { return p.osc2.pitch_hold; }, 50.f},
        {LaneParam::FmDecay, 0.f, [](auto& p) { return p.osc.fm_decay; }, 1.f},
        {LaneParam::Noise2Color, 120.f, [](auto& p) { return p.noise2.noise_color; }, 100.f},
        {LaneParam::FeedbackAmt, -1.f, [](auto& p) { return p.feedback_amount; }, 0.f},
        {LaneParam::Osc2BraidsColor, 2.f, [](auto& p) { return p.osc2.color; }, 1.f},
        {LaneParam::Osc2FmRatio, 3.f, [](auto& p) { return p.osc2.fm_ratio; }, 3.f},
        {LaneParam::Noise2SampleStart, 12.f, [](auto& p) { return p.noise2.sample_start; }, 12.f},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh voice, so an earlier set_param cannot change what a later one
        // reads.
        auto v = make_voice(RATE);
        v->set_param(id(c.param), c.value);
        EXPECT_EQ(c.field(v->params), c.stored) << lane_param_name(c.param);
    }
}

TEST(VoiceSetParam, PanMorphAndSwitches) {
    auto v = make_voice(RATE);
    // A Pan value is the channel's pan; the step's own pan adds to it.
    v->pan_offset = -0.25f;
    v->set_param(id(LaneParam::Pan), 0.5f);
    EXPECT_EQ(v->params.pan, 0.5f);
    EXPECT_EQ(v->pan_offset, -0.25f);
    // Morph is held at most to 1 and lands on the morph member rather than in params.
    v->set_param(id(LaneParam::Morph), 1.7f);
    EXPECT_EQ(v->morph, 1.f);
    // SubBypass switches on only above 0.5: 0.6 turns it on, and exactly 0.5 turns it off.
    v->set_param(id(LaneParam::SubBypass), 0.6f);
    EXPECT_TRUE(v->params.osc.sub_bypass);
    v->set_param(id(LaneParam::SubBypass), 0.5f);
    EXPECT_FALSE(v->params.osc.sub_bypass);
}

TEST(VoiceSetParam, UnknownIdentifiersChangeNothing) {
    auto v = make_voice(RATE);
    const VoiceParams before = v->params;
    // Each of these identifiers, set to 7, must leave params equal to its earlier copy. Morph and
    // pan_offset live outside params, so they are checked separately.
    for (int unknown : {0, 4, 6, 9, 13, 22, 36, 43, 50, 51, 60, 61, 109, 200, 255}) {
        v->set_param(std::uint8_t(unknown), 7.f);
        EXPECT_EQ(v->params, before) << unknown;
    }
    EXPECT_EQ(v->morph, 0.f);
    EXPECT_EQ(v->pan_offset, 0.f);
}

// The matrix rules, one slot at a time, straight on a block's buffers.
TEST(VoiceModulation, TargetsFollowTheirRules) {
    struct Case {
        LaneParam destination;
        float amount;
        float value;
        std::size_t sample;
        std::function<float(const ModBuffers&)> read;
        float expected;
    };
    // Builds a reader for sample i of one lane, picked by pointer to member.
    const auto at = [](std::size_t i, ModLane ModBuffers::*lane) {
        return [i, lane](const ModBuffers& m) { return (m.*lane)[i]; };
    };
    // Worked values from the baselines set below. Pitch 0.5 × 1 gives 24 semitones from 0. Filter
    // +1 gives 1000 × 16, and −0.5 gives 1000 / 4 = 250. PWM 0.5 + 1 is held at 0.99. Level is
    // held at 2. CompRatio 0.25 gives 6 only at sample 0, and OscDecay gives 1 only at sample 63.
    // EqMidFreq 1000 doubles to 2000. FmRatio leaves comp_ratio at 1, and None leaves pitch at 0.
    const Case cases[] = {
        {LaneParam::Pitch, 0.5f, 1.f, 7, at(7, &ModBuffers::pitch), 24.f},
        {LaneParam::Filter, 1.f, 1.f, 3, at(3, &ModBuffers::cutoff), 16000.f},
        {LaneParam::Filter, -0.5f, 1.f, 3, at(3, &ModBuffers::cutoff), 250.f},
        {LaneParam::Level, 1.f, 1.f, 0, at(0, &ModBuffers::level), 2.f},  // held at a gain of 2
        {LaneParam::Pan, -1.f, 1.f, 5, at(5, &ModBuffers::pan), -1.f},
        {LaneParam::OscPwm, 1.f, 1.f, 1, at(1, &ModBuffers::pwm), 0.99f},
        {LaneParam::OscSync, -1.f, 1.f, 1, at(1, &ModBuffers::sync), 1.f},
        {LaneParam::FilterDrive, 0.5f, 1.f, 9, at(9, &ModBuffers::drive), 6.f},
        {LaneParam::Osc2FmRatio, -1.f, 1.f, 2, at(2, &ModBuffers::osc2_fm_ratio), 0.1f},
        {LaneParam::CompRatio, 0.25f, 1.f, 0, [](auto& m) { return m.comp_ratio; }, 6.f},
        {LaneParam::CompRatio, 0.25f, 1.f, 63, [](auto& m) { return m.comp_ratio; }, 1.f},  // only at 0
        {LaneParam::EqMidFreq, 1.f, 1.f, 0, [](auto& m) { return m.eq_mid_freq; }, 2000.f},
        {LaneParam::DelayTime, 1.f, 2.f, 0, [](auto& m) { return m.delay_time; }, 2000.f},
        {LaneParam::OscDecay, 1.f, 1.f, 63, [](auto& m) { return m.osc_decay; }, 1.f},
        {LaneParam::OscDecay, 1.f, 1.f, 62, [](auto& m) { return m.osc_decay; }, 0.f},  // only at 63
        {LaneParam::Morph, -0.4f, 1.f, 63, [](auto& m) { return m.morph; }, -0.4f},
        {LaneParam::NoiseFilterQ, 1.f, 1.f, 30, [](auto& m) { return m.noise_filter_q; }, 10.f},
        {LaneParam::FmRatio, 1.f, 1.f, 0, [](auto& m) { return m.comp_ratio; }, 1.f},  // no effect
        {LaneParam::None, 1.f, 1.f, 0, at(0, &ModBuffers::pitch), 0.f},
    };
    for (const Case& c : cases) {
        ModBuffers m;
        // Every listed lane starts at 0, and some are then re-begun at their baselines: level 1,
        // pwm 0.5, sync 1, osc2_fm_ratio 1 and cutoff 1000. The scalar baselines follow.
        for (ModLane* lane : {&m.pitch, &m.level, &m.pan, &m.pwm, &m.sync, &m.drive, &m.osc2_fm_ratio})
            lane->begin(0.f);
        m.level.begin(1.f);
        m.pwm.begin(0.5f);
        m.sync.begin(1.f);
        m.osc2_fm_ratio.begin(1.f);
        m.cutoff.begin(1000.f);
        m.eq_mid_freq = 1000.f;
        m.delay_time = 200.f;
        m.noise_filter_q = 0.707f;
        // Only destinations that have a lane are made varying before writing at c.sample, as the
        // by_sample twin is in the next test. Scalar destinations return no lane.
        if (ModLane* lane = mod_lane_of(m, id(c.destination))) lane->make_varying();
        apply_modulation(m, c.sample, id(c.destination), c.amount, c.value);
        EXPECT_FLOAT_EQ(c.read(m), c.expected) << lane_param_name(c.destination) << " at " << c.sample;
    }
}

// Running a slot over the whole block gives what applying it sample by
// sample gives, for every per-sample target, with two slots on one target.
TEST(VoiceModulation, BlockAtATimeMatchesSampleBySample) {
    // A fixed seed makes the two 64-value slot inputs repeat from run to run.
    test::SeededRandom random(3);
    std::array<float, MOD_BLOCK> first, second;
    for (std::size_t i = 0; i < MOD_BLOCK; ++i) {
        first[i] = random.uniform(-1.f, 1.f);
        second[i] = random.uniform(-1.f, 1.f);
    }
    int lanes = 0;
    // Identifiers 1 to 108 are scanned. Those without a lane must make apply_lane_modulation
    // return false, and exactly 30 must have one.
    for (int destination = 1; destination <= 108; ++destination) {
        ModBuffers by_block, by_sample;
        ModLane* lane = mod_lane_of(by_block, std::uint8_t(destination));
        if (!lane) {
            EXPECT_FALSE(apply_lane_modulation(by_block, std::uint8_t(destination), 0.5f, first));
            continue;
        }
        ++lanes;
        ModLane* twin = mod_lane_of(by_sample, std::uint8_t(destination));
        // Both lanes start from 0.7. Only the twin is made varying, because it receives per-sample
        // writes, while the block side gets whole arrays.
        lane->begin(0.7f);
        twin->begin(0.7f);
        twin->make_varying();
        for (std::size_t i = 0; i < MOD_BLOCK; ++i) {
            // Two slots, 0.8 × first and −0.6 × second, hit the same target in the same order on
            // both sides. The comparison therefore also covers how slots stack.
            apply_modulation(by_sample, i, std::uint8_t(destination), 0.8f, first[i]);
            apply_modulation(by_sample, i, std::uint8_t(destination), -0.6f, second[i]);
        }
        EXPECT_TRUE(apply_lane_modulation(by_block, std::uint8_t(destination), 0.8f, first));
        EXPECT_TRUE(apply_lane_modulation(by_block, std::uint8_t(destination), -0.6f, second));
        EXPECT_EQ(lane->values, twin->values) << lane_param_name(LaneParam(destination));
    }
    EXPECT_EQ(lanes, 30);
}

TEST(VoiceModulation, EverySampleScalarsAccumulateOverTheBlock) {
    ModBuffers m;
    m.sub_level = 0.f;
    // 64 calls each add 0.01 × 1, giving 0.64 from a start of 0. A scalar target sums every
    // sample's contribution instead of keeping the last one.
    for (std::size_t i = 0; i < 64; ++i) apply_modulation(m, i, id(LaneParam::SubLevel), 0.01f, 1.f);
    EXPECT_NEAR(m.sub_level, 0.64f, 1e-5f);
}

// An LFO square at a quarter of the block rate: +1 for the first half of
// the block, -1 for the second.
VoiceParams with_block_square(LaneParam destination, float amount) {
    VoiceParams p = test::plain_sine(100.f, 500.f);
    p.lfo1.wave = 3;
    // 48000 / 64 = 750 Hz, so one LFO cycle fills exactly one 64-sample block.
    p.lfo1.rate = RATE / 64.f;
    p.lfo1.slots[0] = {id(destination), amount};
    return p;
}

TEST(VoiceModulation, PitchSlotRaisesBothLayersByItsRange) {
    // Slot amount 0.5 with the LFO held at +1: +24 semitones, 100 Hz to 400 Hz.
    VoiceParams p = test::plain_sine(100.f, 2000.f);
    p.lfo1.wave = 3;
    // At 0.1 Hz, the square stays at +1 over the 0.2 s render. 400 Hz at 48 kHz is a period of 120
    // samples, measured from 0.1 s onward.
    p.lfo1.rate = 0.1f;
    p.lfo1.slots[3] = {id(LaneParam::Pitch), 0.5f};
    auto v = make_voice(RATE, p);
    hit(*v);
    const test::Frames f = pull(*v, 9600);
    EXPECT_NEAR(test::period_estimate(std::span(f.left).subspan(4800, 4800)), 120.0, 0.05);
}

TEST(VoiceModulation, FilterSlotMultipliesTheCutoffBySixteen) {
    VoiceParams p = with_block_square(LaneParam::Filter, 1.f);
    p.filter.cutoff = 500.f;
    p.lfo1.rate = 0.1f;  // +1 all along
    auto v = make_voice(RATE, p);
    hit(*v);
    pull(*v, 64);
    // After one block, the cutoff is 500 × 16 = 8000 Hz.
    EXPECT_NEAR(v->filter_l.cutoff(), 8000.f, 0.5f);
}

TEST(VoiceModulation, BlockRateTargetsReadTheFirstOrLastValueOfTheBlock) {
    // The square reads +1 at sample 0 and −1 at sample 63. CompRatio takes the first value, and
    // OscDecay and NoiseDecay take the last. amp_env follows OscDecay and noise_env follows
    // NoiseDecay, with decays in seconds.
    VoiceParams p = with_block_square(LaneParam::CompRatio, 0.25f);
    p.lfo1.slots[1] = {id(LaneParam::OscDecay), -1.f};   // reads -1 at the end: +1 offset
    p.lfo1.slots[2] = {id(LaneParam::NoiseDecay), 1.f};  // -1 offset
    auto v = make_voice(RATE, p);
    hit(*v);
    pull(*v, 64);
    EXPECT_FLOAT_EQ(v->comp_l.ratio(), 6.f);         // 1 + 20 x 0.25 x (+1)
    EXPECT_NEAR(v->amp_env.decay, 10.f, 1e-3f);      // stretched to 10 000 ms
    EXPECT_NEAR(v->noise_env.decay, 0.005f, 1e-6f);  // shrunk to 5 ms
}

TEST(VoiceModulation, EmptyOrZeroSlotsRenderExactlyLikeNoSlots) {
    VoiceParams plain = test::plain_sine(180.f, 300.f);
    plain.lfo1.wave = 4;
    VoiceParams idle_slots = plain;
    // A zero-amount Pitch slot, a slot with identifier 0 and a zero-amount Level slot must render
    // bit for bit like no slots. They must also leave lfo1 at the same phase.
    idle_slots.lfo1.slots[0] = {id(LaneParam::Pitch), 0.f};
    idle_slots.lfo2.slots[5] = {0, 1.f};
    idle_slots.me2.slots[14] = {id(LaneParam::Level), 0.f};
    auto a = make_voice(RATE, plain);
    auto b = make_voice(RATE, idle_slots);
    hit(*a);
    hit(*b);
    EXPECT_EQ(pull(*a, 4800).left, pull(*b, 4800).left);
    EXPECT_EQ(a->lfo1.phase(), b->lfo1.phase());
}

TEST(VoiceApplyParams, PitchEnvelopeAndNoiseFilterSettings) {
    struct Case {
        float rate;
        float decay;
    };
    // pitch_mod_rate 0, 50 and 100 give decays of 2 s, 0.1 s and 5 ms. Each step of 50 divides the
    // decay by 20, and the shape is exponential every time.
    for (const Case c : {Case{0.f, 2.f}, Case{100.f, 0.005f}, Case{50.f, 0.1f}}) {
        VoiceParams p;
        p.osc.pitch_mod_rate = c.rate;
        auto v = make_voice(RATE, p);
        EXPECT_NEAR(v->pitch_env.decay, c.decay, c.decay * 1e-4f) << c.rate;
        EXPECT_EQ(v->pitch_env.shape, EnvelopeShape::Exp);
    }
    // Q values of 0.5 and below give resonance 0, and 30 and above give 1. 15.25, halfway between
    // 0.5 and 30, gives 0.5.
    for (const auto& q : {std::pair{0.3f, 0.f}, {0.5f, 0.f}, {15.25f, 0.5f}, {30.f, 1.f}, {45.f, 1.f}}) {
        VoiceParams p;
        p.noise.filter_q = q.first;
        auto v = make_voice(RATE, p);
        EXPECT_FLOAT_EQ(v->noise1_filter_l.resonance(), q.second) << q.first;
    }
    VoiceParams p;
    p.noise.env_mode = 2;
    p.me1.curve = 2;
    p.me1.attack = 0.f;
    // env_mode 2 gives a Burst noise envelope and curve 2 a Linear mod envelope. An attack of 0 is
    // stored as 0.001.
    auto v = make_voice(RATE, p);
    EXPECT_EQ(v->noise_env.shape, EnvelopeShape::Burst);
    EXPECT_EQ(v->mod_env1.shape, EnvelopeShape::Linear);
    EXPECT_EQ(v->mod_env1.attack, 0.001f);
}

// A step lane's lock holds over every later record until a hit starts whose
// step does not lock it. Then the channel's own value comes back (the record,
// with the learned controllers' and the song's values on top), for the locks
// that end and no other.
TEST(VoiceLocks, HoldOverNewRecordsAndEndWithAHitTheirStepDoesNotLock) {
    auto v = make_voice(RATE);
    VoiceParams record = v->params;
    record.filter.cutoff = 1234.f;
    record.level = -6.f;
    record.noise.filter_model = 3;
    record.osc.sub_bypass = true;
    // The record comes first, then learn lays Level −3 over it, and the global morph is 0.25.
    // params must equal the record except for that learned level.
    v->apply_params(record);
    LaneValues learned;
    learned.set(id(LaneParam::Level), -3.f);
    v->learn(learned);
    v->follow_global_morph(0.25f);
    EXPECT_EQ(v->params, [&] {
        VoiceParams expected = record;
        expected.level = -3.f;
        return expected;
    }());

    // Each set_param here acts as a lock over the record, learned and song layers. The Morph lock
    // overrides the global morph.
    v->set_param(id(LaneParam::Filter), 500.f);
    v->set_param(id(LaneParam::Level), -60.f);
    v->set_param(id(LaneParam::FilterModel), 7.f);
    v->set_param(id(LaneParam::SubBypass), 0.f);
    v->set_param(id(LaneParam::Morph), 1.f);
    v->set_param(id(LaneParam::Filter), 700.f);  // the later value wins
    EXPECT_EQ(v->morph, 1.f);

    // A new record (and the global morph) move under the locks.
    record.filter.cutoff = 4321.f;
    v->apply_params(record);
    v->follow_global_morph(0.35f);
    EXPECT_EQ(v->params.filter.cutoff, 700.f);
    EXPECT_EQ(v->params.level, -60.f);
    EXPECT_EQ(v->params.noise.filter_model, 7);
    EXPECT_FALSE(v->params.osc.sub_bypass);
    EXPECT_EQ(v->morph, 1.f);
    // own_params keeps the channel's value under the locks: the new record's cutoff 4321 and the
    // learned level −3.
    EXPECT_EQ(v->own_params().filter.cutoff, 4321.f);
    EXPECT_EQ(v->own_params().level, -3.f);

    // A hit whose step locks the level keeps that lock; the others end.
    LaneLocks level;
    level.set(id(LaneParam::Level));
    // The new hit locks only Level, so that lock stays at −60. Cutoff, filter model, sub bypass
    // and morph go back to 4321, 3, true and the global 0.35.
    v->end_locks(level);
    EXPECT_EQ(v->params.filter.cutoff, 4321.f);
    EXPECT_EQ(v->params.level, -60.f);
    EXPECT_EQ(v->params.noise.filter_model, 3);
    EXPECT_TRUE(v->params.osc.sub_bypass);
    EXPECT_EQ(v->morph, 0.35f);

    // The song's automation lies under the locks and is what a lock ends on.
    LaneValues song;
    song.set(id(LaneParam::Filter), 900.f);
    song.set(id(LaneParam::Morph), 0.6f);
    v->automate(song);
    EXPECT_EQ(v->params.filter.cutoff, 900.f);
    EXPECT_EQ(v->morph, 0.6f);
    // A lock set over automation still wins. Ending all locks with an empty set returns the filter
    // to the song's 900 and the level to the learned −3. Clearing automation then brings back the
    // record's 4321.
    v->set_param(id(LaneParam::Filter), 300.f);
    EXPECT_EQ(v->params.filter.cutoff, 300.f);
    v->end_locks({});
    EXPECT_EQ(v->params.filter.cutoff, 900.f);
    EXPECT_EQ(v->params.level, -3.f);
    v->automate({});
    EXPECT_EQ(v->params.filter.cutoff, 4321.f);

    // A hit brings its own morph, which a Morph lock ending goes back to.
    v->hit_morph = 0.4f;
    // trigger applies hit_morph, so morph reads 0.4 right after the hit. That is the value a later
    // Morph lock falls back to when it ends.
    v->trigger(1.f, 0.f, std::nullopt);
    EXPECT_EQ(v->morph, 0.4f);
    v->set_param(id(LaneParam::Morph), 0.9f);
    EXPECT_EQ(v->morph, 0.9f);
    v->end_locks({});
    EXPECT_EQ(v->morph, 0.4f);
}

}  // namespace
}  // namespace varek::voice_params_test
