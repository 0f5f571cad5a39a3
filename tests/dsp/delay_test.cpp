#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/delay.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek::delay_test {
namespace {

constexpr float RATE = 48000.f;

// A delay whose time smoother has glided to `time_ms` over a second of silence.
Delay settled_delay(float time_ms, float feedback, float mix, float rate = RATE) {
    Delay d;
    d.set_sample_rate(rate);
    d.allocate_line();
    d.set_params(time_ms, feedback, mix);
    for (int i = 0; i < static_cast<int>(rate); ++i) d.process(0.f);
    return d;
}

std::vector<float> impulse_response(Delay& d, std::size_t frames) {
    std::vector<float> in(frames, 0.f);
    in[0] = 1.f;
    return test::run_per_sample(in, [&](float x) { return d.process(x); });
}

TEST(DelayLine, EchoArrivesAfterTheSettledTime) {
    struct Case {
        float time_ms;
        float rate;
        std::size_t expected;
    };
    const Case cases[] = {
        {250.f, 48000.f, 12000},
        {200.f, 44100.f, 8820},
        {2000.f, 48000.f, 48000},  // the line holds one second
        {0.001f, 48000.f, 1},      // below one sample: one sample back
    };
    for (const auto& c : cases) {
        auto d = settled_delay(c.time_ms, 0.f, 1.f, c.rate);
        const auto out = impulse_response(d, c.expected + 100);
        SCOPED_TRACE(c.time_ms);
        EXPECT_EQ(test::first_above(out, 1e-6f), c.expected);
        EXPECT_NEAR(out[c.expected], 1.f, 1e-6f);
    }
}

// A 200 Hz burst sits well inside the loop's damping and DC blocking, so
// each echo is the previous one times the feedback.
TEST(DelayLine, FeedbackSetsTheEchoRatio) {
    auto d = settled_delay(250.f, 0.5f, 1.f);
    std::vector<float> in(12000 * 4, 0.f);
    const auto burst = test::sine(200.0, RATE, 2400, 0.2f);
    std::copy(burst.begin(), burst.end(), in.begin());
    const auto out = test::run_per_sample(in, [&](float x) { return d.process(x); });
    const double first = test::windowed_energy(out, 12000, 4000);
    const double second = test::windowed_energy(out, 24000, 4000);
    const double third = test::windowed_energy(out, 36000, 4000);
    EXPECT_NEAR(test::windowed_energy(burst, 0, burst.size()), first, 1e-3 * first);
    for (double ratio : {std::sqrt(second / first), std::sqrt(third / second)}) {
        EXPECT_GE(ratio, 0.45);
        EXPECT_LE(ratio, 0.50);
    }
}

TEST(DelayLine, ClosedSendStillFillsTheLine) {
    auto d = settled_delay(100.f, 0.3f, 0.f);
    const auto in = test::sine(300.0, RATE, 2400, 0.5f);
    for (float x : in) EXPECT_EQ(d.process(x), x);
    // Opening the send now exposes the echoes already in the line.
    d.set_params(100.f, 0.3f, 1.f);
    std::vector<float> after(4800);
    for (float& s : after) s = d.process(0.f);
    EXPECT_GT(test::rms(after), 0.1);
}

// A constant input: the DC blocker keeps the constant out of the loop, so
// line and wet signal settle at the input value instead of building up.
TEST(DelayLine, ConstantInputSettlesAtItsOwnLevel) {
    auto d = settled_delay(10.f, 0.95f, 1.f);
    float out = 0.f;
    for (int i = 0; i < 48000 * 4; ++i) out = d.process(1.f);
    EXPECT_NEAR(out, 1.f, 1e-3f);
}

TEST(DelayLine, FeedbackTailDecaysToExactSilence) {
    auto d = settled_delay(20.f, 0.95f, 1.f);
    const auto out = impulse_response(d, 48000 * 20);
    EXPECT_TRUE(test::all_finite(out));
    EXPECT_EQ(out.back(), 0.f);
    for (float v : out) ASSERT_FALSE(test::is_subnormal(v));
}

TEST(DelayLine, RateChangeKeepsTheLineSizedForOneSecond) {
    Delay d;
    d.set_sample_rate(192000.f);
    d.allocate_line();
    d.set_params(1000.f, 0.f, 1.f);
    for (int i = 0; i < 192000; ++i) d.process(0.f);
    d.set_sample_rate(22050.f);
    for (int i = 0; i < 22050; ++i) d.process(0.f);
    const auto out = impulse_response(d, 22100);
    EXPECT_EQ(test::first_above(out, 1e-6f), 22050u);
}

}  // namespace
}  // namespace varek::delay_test
