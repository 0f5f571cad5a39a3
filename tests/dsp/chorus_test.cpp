#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

#include "dsp/chorus.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek::chorus_test {
namespace {

constexpr float RATE = 48000.f;
constexpr float PI = std::numbers::pi_v<float>;

Chorus make_chorus(float lfo_offset, float rate = RATE) {
    Chorus c;
    c.set_sample_rate(rate);
    c.allocate_line();
    c.reset();
    c.set_lfo_offset(lfo_offset);
    return c;
}

std::vector<float> impulse_through(Chorus& c, std::size_t frames, float rate_hz, float depth, float mix) {
    std::vector<float> in(frames, 0.f);
    in[0] = 1.f;
    return test::run_blocks(in, [&](float* s, std::size_t n) { c.process_block(s, n, rate_hz, depth, mix); });
}

// After a note start the lines are silent, so the wet signal begins only
// once the shortest tap has passed: 16 - 6.5 = 9.5 ms at full depth. The
// four-point read reaches two samples ahead of its position.
TEST(ChorusTaps, WetSignalStartsNoEarlierThanTheShortestTap) {
    for (float offset : {0.f, PI / 2.f, 1.5f * PI}) {
        for (float lfo_hz : {0.1f, 10.f}) {
            auto c = make_chorus(offset);
            const auto out = impulse_through(c, 2400, lfo_hz, 1.f, 1.f);
            SCOPED_TRACE(offset);
            // Sample 0 is the dry impulse, scaled by 1 - 0.38 mix.
            EXPECT_FLOAT_EQ(out[0], 0.62f);
            const std::size_t first_wet = test::first_above(out, 0.f, 1);
            EXPECT_GE(first_wet, static_cast<std::size_t>(0.0095f * RATE) - 2);
            EXPECT_LE(first_wet, static_cast<std::size_t>(0.0225f * RATE));
        }
    }
    // An offset of -pi/2 puts the first tap at its shortest right away.
    auto shortest = make_chorus(1.5f * PI);
    const auto out = impulse_through(shortest, 2400, 0.1f, 1.f, 1.f);
    EXPECT_NEAR(double(test::first_above(out, 1e-4f, 1)), 0.0095 * RATE, 3.0);
}

// Depth 0: all three taps sit at 16 ms (768 samples at 48 kHz), so the
// impulse comes back whole, then again through the feedback.
TEST(ChorusTaps, ZeroDepthTapsCoincideAtSixteenMilliseconds) {
    auto c = make_chorus(0.f);
    const auto out = impulse_through(c, 2000, 1.f, 0.f, 1.f);
    EXPECT_EQ(test::first_above(out, 1e-6f, 1), 768u);
    EXPECT_NEAR(out[768], 1.f, 1e-5f);
    // The wet output is fed back at mix x 0.14 with the next write.
    EXPECT_NEAR(out[1537], 0.14f, 1e-5f);
}

TEST(ChorusTaps, BassModeKeepsLowFrequenciesDry) {
    auto level_at = [](bool bass_mode, double freq) {
        auto c = make_chorus(0.f);
        c.set_bass_mode(bass_mode);
        const auto in = test::sine(freq, RATE, 48000, 0.5f);
        const auto out =
            test::run_blocks(in, [&](float* s, std::size_t n) { c.process_block(s, n, 0.5f, 0.f, 1.f); });
        // Depth 0 makes the wet a plain 16 ms delay: at 31.25 Hz exactly
        // half a period, so it cancels against the dry part.
        return test::goertzel_amplitude(std::span<const float>(out).subspan(24000), freq, RATE);
    };
    EXPECT_LT(level_at(false, 31.25), 0.2);
    EXPECT_GT(level_at(true, 31.25), 0.4);
}

// The split of a signal into blocks does not change a bit, whether the taps
// lie far behind the block (48 kHz) or inside it (a line of 104 samples at
// 1 kHz), with and without the bass split.
TEST(ChorusTaps, BlockLengthsGiveTheSameBits) {
    for (const float rate : {48000.f, 1000.f}) {
        for (const bool bass : {false, true}) {
            test::SeededRandom random(8);
            std::vector<float> input(3000);
            for (float& x : input) x = random.uniform(-1.f, 1.f);
            std::vector<float> reference;
            for (const std::size_t length : {1, 17, 64, 200}) {
                Chorus c = make_chorus(PI / 2.f, rate);
                c.set_bass_mode(bass);
                std::vector<float> out(input);
                for (std::size_t i = 0; i < out.size(); i += length)
                    c.process_block(out.data() + i, std::min(length, out.size() - i), 3.f, 0.9f, 0.6f);
                if (reference.empty()) reference = out;
                ASSERT_EQ(0, std::memcmp(reference.data(), out.data(), out.size() * sizeof(float)))
                    << rate << " " << bass << " " << length;
            }
        }
    }
}

TEST(ChorusTaps, ClosedMixLeavesTheBlockUntouched) {
    auto c = make_chorus(0.f);
    const auto in = test::sine(440.0, RATE, 256, 0.5f);
    auto out = in;
    c.process_block(out.data(), out.size(), 1.f, 1.f, 0.001f);
    EXPECT_EQ(out, in);
}

TEST(ChorusTaps, ShrinkingTheRateKeepsTheWriteIndexInsideTheLine) {
    Chorus c;
    c.set_sample_rate(192000.f);
    c.allocate_line();
    c.reset();
    const auto in = test::sine(440.0, 192000.0, 19000, 0.5f);
    auto out = test::run_blocks(in, [&](float* s, std::size_t n) { c.process_block(s, n, 5.f, 1.f, 1.f); });
    c.set_sample_rate(8000.f);
    out = test::run_blocks(in, [&](float* s, std::size_t n) { c.process_block(s, n, 5.f, 1.f, 1.f); });
    EXPECT_TRUE(test::all_finite(out));
}

}  // namespace
}  // namespace varek::chorus_test
