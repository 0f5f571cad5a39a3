#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

#include "dsp/phaser.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek::phaser_test {
namespace {

constexpr double RATE = 48000.0;
constexpr double PI = std::numbers::pi;

// Frequency where twelve first-order allpasses tuned to f0 turn the phase
// by `total` radians (each contributes 2 atan(tan(pi f / rate) / tan(pi f0 / rate))).
double frequency_for_phase(double f0, double total) {
    return RATE / PI * std::atan(std::tan(PI * f0 / RATE) * std::tan(total / 24.0));
}

double phaser_gain_db(double freq, float depth, float feedback) {
    Phaser p;
    p.set_sample_rate(float(RATE));
    return test::gain_db_at([&](float x) { return p.process(x, 0.5f, depth, feedback, 1.f); }, freq, RATE);
}

// At depth 0 every stage sits at 100 Hz: where the chain turns the phase by
// 9 pi the wet half cancels the dry half, where it turns it by 8 pi they add.
TEST(PhaserSweep, ZeroDepthNotchesWhereTheChainInverts) {
    const double notch = frequency_for_phase(100.0, 9.0 * PI);  // ~241 Hz
    const double crest = frequency_for_phase(100.0, 8.0 * PI);  // ~173 Hz
    EXPECT_LT(phaser_gain_db(notch, 0.f, 0.f), -40.0);
    EXPECT_NEAR(phaser_gain_db(crest, 0.f, 0.f), 0.0, 0.05);
    // Feedback sharpens the crest above unity.
    EXPECT_GT(phaser_gain_db(crest, 0.f, 0.9f), 3.0);
}

TEST(PhaserSweep, ClosedMixLeavesSamplesAndStateAlone) {
    Phaser skipped, fresh;
    skipped.set_sample_rate(float(RATE));
    fresh.set_sample_rate(float(RATE));
    EXPECT_EQ(skipped.process(0.7f, 3.f, 1.f, 0.9f, 0.001f), 0.7f);
    // The skipped sample left no trace in the chain or the LFO.
    for (int i = 0; i < 100; ++i) {
        const float x = std::sin(0.1f * float(i));
        ASSERT_EQ(skipped.process(x, 3.f, 1.f, 0.5f, 1.f), fresh.process(x, 3.f, 1.f, 0.5f, 1.f));
    }
}

// Both sides in blocks give the bits of each side sample by sample, with
// feedback, odd block lengths and a closed mix in between.
TEST(PhaserSweep, PairsInBlocksMatchSampleBySample) {
    test::SeededRandom random(3);
    Phaser left(0.f), right(static_cast<float>(PI)), left_one(0.f), right_one(static_cast<float>(PI));
    for (Phaser* p : {&left, &right, &left_one, &right_one}) p->set_sample_rate(float(RATE));
    for (const std::size_t length : {64, 100, 7, 64, 300}) {
        const float mix = length == 7 ? 0.f : random.uniform(0.1f, 1.f);
        const float rate = random.uniform(0.01f, 10.f), depth = random.uniform(0.f, 1.f);
        const float feedback = random.uniform(0.f, 0.9f);
        std::vector<float> l(length), r(length);
        for (std::size_t i = 0; i < length; ++i) {
            l[i] = random.uniform(-1.f, 1.f);
            r[i] = random.uniform(-1.f, 1.f);
        }
        std::vector<float> expected_l(l), expected_r(r);
        for (float& x : expected_l) x = left_one.process(x, rate, depth, feedback, mix);
        for (float& x : expected_r) x = right_one.process(x, rate, depth, feedback, mix);
        Phaser::process_pair(left, right, l.data(), r.data(), length, rate, depth, feedback, mix);
        ASSERT_EQ(0, std::memcmp(l.data(), expected_l.data(), length * sizeof(float))) << length;
        ASSERT_EQ(0, std::memcmp(r.data(), expected_r.data(), length * sizeof(float))) << length;
    }
}

// The right unit's LFO runs half a cycle from the left. With a 1 Hz sweep
// at full depth the left stages are at rest (100 Hz) after 750 ms and the
// right ones after 250 ms; a tone at the 100 Hz notch then vanishes from
// that side only. A note-start reset keeps the offsets.
TEST(PhaserSweep, RightUnitSweepsHalfACycleFromTheLeft) {
    Phaser left(0.f), right(static_cast<float>(PI));
    const auto tone = test::sine(frequency_for_phase(100.0, 9.0 * PI), RATE, 48000, 0.5f);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<float> l(tone.size()), r(tone.size());
        for (Phaser* p : {&left, &right}) {
            p->set_sample_rate(float(RATE));
            p->reset();
        }
        for (std::size_t i = 0; i < tone.size(); ++i) {
            l[i] = left.process(tone[i], 1.f, 1.f, 0.f, 1.f);
            r[i] = right.process(tone[i], 1.f, 1.f, 0.f, 1.f);
        }
        auto level = [](const std::vector<float>& x, double seconds) {
            return test::rms(std::span<const float>(x).subspan(std::size_t(seconds * RATE) - 240, 480));
        };
        SCOPED_TRACE(pass);
        EXPECT_LT(level(r, 0.25), 0.1 * level(l, 0.25));
        EXPECT_LT(level(l, 0.75), 0.1 * level(r, 0.75));
    }
}

}  // namespace
}  // namespace varek::phaser_test
