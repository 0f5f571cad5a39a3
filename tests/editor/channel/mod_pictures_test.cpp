// The modulation page's pictures through a recording painter: the LFO wave
// table, the curve's place in the picture, the envelope's corners and where
// its dot sits for each stage, and when a live picture stops asking for
// frames.

#include "editor/channel/mod_pictures.h"

#include <gtest/gtest.h>

#include "editor/channel/lfo_shape.h"
#include "engine/synth/channel_meters.h"
#include "support/editor/recording_painter.h"

namespace varek {
namespace {

using test::PaintedShape;
using test::RecordingPainter;
using Kind = PaintedShape::Kind;

const ImVec2 MIN(10.f, 20.f);
const ImVec2 MAX(160.f, 64.f);  // 150 x 44

TEST(LfoShape, EachWaveAtItsTurningPoints) {
    struct Case {
        LfoWave wave;
        float phase;
        float value;
    };
    const Case cases[] = {
        {LfoWave::Sine, 0.25f, 1.f},    {LfoWave::Sine, 0.75f, -1.f},       {LfoWave::Triangle, 0.125f, 0.5f},
        {LfoWave::Triangle, 0.5f, 0.f}, {LfoWave::Triangle, 0.875f, -0.5f}, {LfoWave::Saw, 0.f, -1.f},
        {LfoWave::Saw, 0.75f, 0.5f},    {LfoWave::Square, 0.49f, 1.f},      {LfoWave::Square, 0.5f, -1.f},
        {LfoWave::Random, 0.f, -1.f},   {LfoWave::Random, 0.99f, 0.75f},    {LfoWave::Random, 0.5f, 0.f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(lfo_shape_value(int(c.wave), c.phase), c.value, 1e-6f)
            << int(c.wave) << " at " << c.phase;
    }
    EXPECT_NEAR(lfo_shape_value(7, 0.25f), 1.f, 1e-6f);  // an unknown wave reads as Sine
}

TEST(LfoPicture, SquareHoldsTheTopForHalfTheWidthThenTheBottom) {
    RecordingPainter painter;
    paint_lfo_picture(painter, MIN, MAX, int(LfoWave::Square), 0.2f);
    const float mid = 42.f;
    const float amp = 44.f * 0.44f;
    std::size_t curve = 0;
    for (const PaintedShape& s : painter.of(Kind::Line)) {
        if (s.colour != LFO_CURVE) {
            EXPECT_EQ(s.colour, LFO_CENTRE_LINE);
            EXPECT_FLOAT_EQ(s.points[0].y, mid);
            continue;
        }
        ++curve;
        EXPECT_FLOAT_EQ(s.width, 1.5f);
        const float x = (s.points[0].x - MIN.x) / 150.f;
        if (x < 0.49f) {
            EXPECT_FLOAT_EQ(s.points[0].y, mid - amp) << x;
        } else if (x > 0.5f) {
            EXPECT_FLOAT_EQ(s.points[0].y, mid + amp) << x;
        }
    }
    EXPECT_EQ(curve, std::size_t(LFO_PICTURE_SEGMENTS));
    const auto dots = painter.of(Kind::CircleFilled);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_FLOAT_EQ(dots[0].points[0].x, MIN.x + 0.2f * 150.f);
    EXPECT_FLOAT_EQ(dots[0].points[0].y, mid - amp);
    EXPECT_EQ(painter.of(Kind::CircleOutline)[0].colour, LFO_CURVE);
}

TEST(LfoPicture, TheDotPhaseIsThePublishedFractionAndTheWidthStaysIn60To150) {
    EXPECT_FLOAT_EQ(lfo_dot_phase(0.3f), 0.3f);
    EXPECT_NEAR(lfo_dot_phase(2.75f), 0.75f, 1e-6f);
    EXPECT_NEAR(lfo_dot_phase(-0.25f), 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(mod_picture_width(10.f), 60.f);
    EXPECT_FLOAT_EQ(mod_picture_width(120.f), 120.f);
    EXPECT_FLOAT_EQ(mod_picture_width(900.f), 150.f);
}

TEST(EnvPicture, ZeroTimesAtFullSustainHoldAlmostTheWholeWidth) {
    RecordingPainter painter;
    const EnvPictureTimes times = env_picture_times(0.f, 0.f, 1.f, 0.f);
    EXPECT_FLOAT_EQ(times.total(), 0.153f);
    paint_env_picture(painter, MIN, MAX, times, 0);
    const auto area = painter.of(Kind::ConvexFilled);
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area[0].colour, ENV_AREA);
    const auto lines = painter.of(Kind::Line);
    ASSERT_EQ(lines.size(), 4u);
    // Rise, decay, hold, release; the hold at the top.
    const PaintedShape& hold = lines[2];
    EXPECT_FLOAT_EQ(hold.points[0].y, MIN.y + 2.f);
    EXPECT_FLOAT_EQ(hold.points[1].y, MIN.y + 2.f);
    EXPECT_NEAR((hold.points[1].x - hold.points[0].x) / 150.f, 0.15f / 0.153f, 1e-5f);
    EXPECT_NEAR(lines[0].points[1].x - MIN.x, 150.f * 0.001f / 0.153f, 1e-4f);
    EXPECT_FLOAT_EQ(lines[3].points[1].x, MAX.x);
    EXPECT_FLOAT_EQ(lines[3].points[1].y, MAX.y - 2.f);
}

TEST(EnvPicture, TheDotFollowsTheStageAndLevel) {
    // a 0.5, d 0.5, s 0.6, r 1: total 2.15.
    const EnvPictureTimes times = env_picture_times(0.5f, 0.5f, 0.6f, 1.f);
    const float total = 2.15f;
    struct Case {
        std::uint8_t stage;
        float level;
        float fraction;
    };
    const Case cases[] = {
        {0, 0.7f, 0.f},                     // idle: the left edge
        {1, 0.5f, 0.25f / total},           // half way up the attack
        {2, 0.8f, (0.5f + 0.25f) / total},  // half way down the decay
        {3, 0.6f, (1.f + 0.075f) / total},  // the middle of the hold
        {4, 0.3f, (1.15f + 0.5f) / total},  // half way through the release
        {4, 0.9f, 1.15f / total},           // above sustain: its start
        {9, 0.5f, 0.f},                     // an unknown stage
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(env_dot_fraction(times, pack_mod_env(c.level, c.stage)), c.fraction, 1e-4f)
            << int(c.stage) << " " << c.level;
    }

    // Sustain 0: in release the dot sits at the right edge whatever the level.
    const EnvPictureTimes no_sustain = env_picture_times(0.1f, 0.2f, 0.f, 0.3f);
    for (const float level : {0.f, 0.4f, 1.f}) {
        EXPECT_FLOAT_EQ(env_dot_fraction(no_sustain, pack_mod_env(level, 4)), 1.f) << level;
    }
    RecordingPainter painter;
    paint_env_picture(painter, MIN, MAX, no_sustain, pack_mod_env(0.25f, 4));
    const auto dots = painter.of(Kind::CircleFilled);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_FLOAT_EQ(dots[0].points[0].x, MAX.x);
    EXPECT_NEAR(dots[0].points[0].y, MAX.y - 2.f - 0.25f * 40.f, 1e-3f);
    EXPECT_EQ(painter.of(Kind::CircleOutline)[0].colour, ENV_CURVE);
}

TEST(LiveDot, MovesUntilItsValueHasStoodStillForASettleTime) {
    LiveDot dot;
    EXPECT_FALSE(live_dot_moves(dot, 0, 10.0));  // never changed
    EXPECT_TRUE(live_dot_moves(dot, 7, 10.0));
    EXPECT_TRUE(live_dot_moves(dot, 7, 10.0 + LIVE_DOT_SETTLE * 0.9));  // a long block
    EXPECT_FALSE(live_dot_moves(dot, 7, 10.0 + LIVE_DOT_SETTLE));
    EXPECT_TRUE(live_dot_moves(dot, 8, 11.0));
}

}  // namespace
}  // namespace varek
