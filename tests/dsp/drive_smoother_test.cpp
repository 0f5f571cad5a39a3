/*
 * Checks ParamSmoother's approach to a new target: after its time, counted in samples, it has
 * covered 1 - 1/e of a step, later it equals the target exactly, and with zero time or a zero
 * sample rate it takes the target on the first step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/param_smoother.h"

namespace varek {
namespace {

TEST(DriveParamSmoother, ReachesSixtyThreePercentAfterItsTimeAndLandsOnTheTarget) {
    ParamSmoother s(40.f, 0.f);
    s.set_sample_rate(48000.f);
    s.set_target(1.f);
    for (int i = 0; i < 1919; ++i) s.process();
    EXPECT_NEAR(s.process(), 1.f - std::exp(-1.f), 1e-3f);  // sample 1920 = 40 ms
    for (int i = 0; i < 48000; ++i) s.process();
    EXPECT_EQ(s.current(), 1.f);
}

TEST(DriveParamSmoother, WithoutATimeOrARateItFollowsAtOnce) {
    ParamSmoother no_time(0.f, 3.f);
    no_time.set_sample_rate(48000.f);
    no_time.set_target(-2.f);
    EXPECT_EQ(no_time.process(), -2.f);

    ParamSmoother no_rate(15.f, 500.f);
    no_rate.set_sample_rate(0.f);  // ignored
    no_rate.set_target(100.f);
    EXPECT_EQ(no_rate.process(), 100.f);
}

}  // namespace
}  // namespace varek
