#include <gtest/gtest.h>

#include <vector>

#include "dsp/envelope.h"

namespace varek::envelope_retime_test {
namespace {

std::vector<float> run(Envelope& e, std::size_t frames) {
    std::vector<float> out(frames);
    e.process(out);
    return out;
}

// Setting the same times again changes nothing; a new shape with the same
// times (the noise envelope's mode switch) still takes effect.
TEST(EnvelopeRetime, RepeatedTimesAndShapeChangesBehaveAsFresh) {
    Envelope reused(48000.f);
    reused.attack = 0.002f;
    reused.decay = 0.05f;
    reused.sustain = 0.f;
    reused.set_times();
    reused.set_times();
    reused.shape = EnvelopeShape::Burst;
    reused.set_times();

    Envelope fresh(48000.f);
    fresh.attack = 0.002f;
    fresh.decay = 0.05f;
    fresh.sustain = 0.f;
    fresh.shape = EnvelopeShape::Burst;
    fresh.set_times();

    reused.start();
    fresh.start();
    EXPECT_EQ(run(reused, 4800), run(fresh, 4800));
}

TEST(EnvelopeRetime, LinearReleaseStepFollowsTheLevelEveryTime) {
    Envelope e(1000.f);
    e.shape = EnvelopeShape::Linear;
    e.release = 0.1f;
    e.level = 0.5f;
    e.set_times();
    EXPECT_FLOAT_EQ(e.release_step, 0.005f);
    e.level = 0.25f;
    e.set_times();  // same times: the step still follows the level
    EXPECT_FLOAT_EQ(e.release_step, 0.0025f);
}

}  // namespace
}  // namespace varek::envelope_retime_test
