// The tail a voice reports for the host covers what it really rings.

#include "engine/voice/voice_tail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/voice_test_support.h"
#include "models/lane_param.h"

namespace varek {
namespace {

constexpr float RATE = 48000.f;

// Seconds from the hit until the voice stays 60 dB below its loudest sample.
double measured_ring(const VoiceParams& record, double longest) {
    const test::Frames f = test::play(record, std::size_t(longest * RATE), {}, RATE);
    const float loudest = std::max(test::peak(f.left), test::peak(f.right));
    std::size_t last = 0;
    for (std::size_t i = 0; i < f.left.size(); ++i)
        if (std::max(std::fabs(f.left[i]), std::fabs(f.right[i])) > 1e-3f * loudest) last = i;
    return double(last + 1) / RATE;
}

TEST(VoiceTail, CoversWhatTheVoiceRingsWithoutOverstatingItMuch) {
    struct Case {
        const char* name;
        std::function<void(VoiceParams&)> set;
    };
    const Case cases[] = {
        {"a short tone", [](VoiceParams&) {}},
        {"an open hat's stretch", [](VoiceParams& p) { p.hat_mode = 2; }},
        {"a noise layer that outlasts the tone",
         [](VoiceParams& p) {
             p.mix = 0.5f;
             p.noise.decay = 600.f;
         }},
        {"a delay",
         [](VoiceParams& p) {
             p.fx.delay_send = 0.5f;
             p.fx.delay_time = 300.f;
             p.fx.delay_feedback = 0.6f;
         }},
        {"the first reverb",
         [](VoiceParams& p) {
             p.fx.reverb_send = 0.5f;
             p.fx.reverb_decay = 80.f;
         }},
        {"the second reverb",
         [](VoiceParams& p) {
             p.fx.reverb_send = 0.5f;
             p.fx.reverb_mode = 1;
             p.fx.reverb_decay = 80.f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceParams p = test::plain_sine(200.f, 300.f);
        c.set(p);
        const double tail = voice_tail_seconds(p);
        const double rings = measured_ring(p, std::min(tail + 1.0, 20.0));
        EXPECT_GE(tail, rings);
        EXPECT_LE(tail, 4.0 * rings + 0.5);
    }
}

TEST(VoiceTail, AFrozenReverbRingsForEverAndModulationCountsAtItsLongest) {
    VoiceParams frozen = test::plain_sine(200.f, 300.f);
    frozen.fx.reverb_freeze = true;
    EXPECT_EQ(voice_tail_seconds(frozen), std::numeric_limits<double>::infinity());

    // An LFO that moves the decay may stretch it to ten seconds.
    VoiceParams moved = test::plain_sine(200.f, 300.f);
    const double still = voice_tail_seconds(moved);
    moved.lfo1.slots[3] = {static_cast<std::uint8_t>(LaneParam::OscDecay), 0.2f};
    EXPECT_GE(voice_tail_seconds(moved), 15.0);
    moved.lfo1.slots[3].amount = 0.f;  // routed without an amount: nothing moves
    EXPECT_EQ(voice_tail_seconds(moved), still);
}

// The voice keeps its tail until its record changes: whatever changes it
// (a new record, a lane's lock and its end, a learned controller, a note in
// between), its tail is the record's own afterwards.
TEST(VoiceTail, TheVoicesKeptTailFollowsEveryChangeOfItsRecord) {
    VoiceParams record = test::plain_sine(200.f, 300.f);
    auto v = test::make_voice(RATE, record);
    const auto expect_current = [&](const char* after) {
        EXPECT_EQ(v->tail_seconds(), voice_tail_seconds(v->params)) << after;
    };
    expect_current("construction");
    record.fx.delay_send = 0.5f;
    record.fx.delay_time = 400.f;
    v->apply_params(record);
    expect_current("a new record");
    v->apply_params(record);
    expect_current("the same record");
    v->set_param(static_cast<std::uint8_t>(LaneParam::DelayFeedback), 0.8f);
    expect_current("a lane");
    v->apply_params(record);
    expect_current("the record under the lane's lock");
    v->end_locks({});
    expect_current("the lock ended");
    test::hit(*v);
    test::pull(*v, 640);
    record.osc.decay = 2000.f;
    v->apply_params(record);
    expect_current("a record while sounding");
    LaneValues learned;
    learned.set(static_cast<std::uint8_t>(LaneParam::Decay), 2500.f);
    v->learn(learned);
    expect_current("a learned controller");
    v->learn({});
    expect_current("the controller cleared");
}

}  // namespace
}  // namespace varek
