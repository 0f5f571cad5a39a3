/*
 * Tests the four parameter kinds. Each maps between its plain value and a normalized 0..1 value,
 * clamps what it is given, counts its steps, and turns values into text and back. Float parameters
 * take a linear or skewed range and a display unit or formatter. Int, Enum and Bool parameters are
 * discrete and snap normalized values onto their steps.
 */
#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "framework/params/int_param.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace varek {
namespace {

// Four choices give an EnumParam three steps, so neighbouring indexes lie a third apart when
// normalized.
constexpr std::array<std::string_view, 4> SHAPES = {"Round", "Sharp", "Soft", "Hard"};

TEST(FloatParam, SkewedRangeMapsBothWaysAndClamps) {
    FloatParam cutoff{"Cutoff", 20000.f, FloatRange::skewed(20.f, 20000.f, 0.25f)};
    struct Case {
        float plain;
        float normalized;
    };
    // ((x - 20) / 19980)^0.25; values outside the range clamp to its ends.
    const Case cases[] = {{20.f, 0.f}, {1000.f, 0.47061f}, {20000.f, 1.f}, {5.f, 0.f}, {30000.f, 1.f}};
    // For 1000 Hz, 980 / 19980 ≈ 0.04905, and its fourth root is ≈ 0.4706.
    for (auto c : cases) {
        EXPECT_NEAR(cutoff.normalized_for_plain(c.plain), c.normalized, 1e-4) << c.plain;
    }
    for (float plain : {20.f, 55.f, 1000.f, 7777.f, 20000.f}) {
        EXPECT_NEAR(cutoff.plain_for_normalized(cutoff.normalized_for_plain(plain)), plain, plain * 1e-5f);
    }
    // Normalized inputs are clamped too: a value below 0 gives the range's start, and a value
    // above 1 gives its end.
    EXPECT_EQ(cutoff.plain_for_normalized(-0.5f), 20.f);
    EXPECT_EQ(cutoff.plain_for_normalized(1.5f), 20000.f);
}

TEST(FloatParam, SettersClampAndIgnoreNaN) {
    FloatParam level{"Level", -6.f, FloatRange::linear(-60.f, 6.f)};
    EXPECT_EQ(level.value(), -6.f);
    level.set_value(12.f);
    EXPECT_EQ(level.value(), 6.f);
    EXPECT_EQ(level.normalized_value(), 1.f);
    level.set_plain_value(-100.f);
    EXPECT_EQ(level.value(), -60.f);
    level.set_normalized_value(0.5f);
    // Over the linear range -60..6, -60 + 0.5·66 = -27.
    EXPECT_FLOAT_EQ(level.value(), -27.f);
    level.set_value(std::numeric_limits<float>::quiet_NaN());
    level.set_normalized_value(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(level.value(), -27.f);
    level.set_normalized_value(std::numeric_limits<float>::infinity());
    // Infinity is not ignored the way NaN is; it clamps to the top of the range, 6.
    EXPECT_EQ(level.value(), 6.f);
    level.reset_to_default();
    EXPECT_EQ(level.value(), -6.f);
    EXPECT_EQ(level.step_count(), 0);
}

TEST(DiscreteParams, NormaliseOverTheirStepsAndSnapBack) {
    IntParam count{"Count", 6, 2, 6};
    EXPECT_EQ(count.default_normalized_value(), 1.f);
    EXPECT_EQ(count.normalized_for_plain(2.f), 0.f);
    // The range 2..6 has four steps, so 3 lies one step in: (3 - 2) / 4 = 0.25.
    EXPECT_EQ(count.normalized_for_plain(3.f), 0.25f);
    EXPECT_EQ(count.step_count(), 4);
    count.set_normalized_value(0.3f);  // 2 + 1.2 -> 3
    EXPECT_EQ(count.value(), 3);
    count.set_plain_value(1e9f);
    EXPECT_EQ(count.value(), 6);

    EnumParam shape{"Shape", SHAPES, 1};
    // Default index 1 of three steps is 1/3.
    EXPECT_FLOAT_EQ(shape.default_normalized_value(), 1.f / 3.f);
    EXPECT_EQ(shape.step_count(), 3);
    shape.set_normalized_value(1.f);
    EXPECT_EQ(shape.index(), 3);
    shape.set_index(-4);
    EXPECT_EQ(shape.index(), 0);
    shape.set_normalized_value(0.6f);  // 1.8 -> 2
    EXPECT_EQ(shape.index(), 2);

    BoolParam on{"On", false};
    EXPECT_EQ(on.step_count(), 1);
    // The switch turns on only above 0.5, so exactly 0.5 stays off; once on, it reads back as 1.
    on.set_normalized_value(0.5f);
    EXPECT_FALSE(on.value());
    on.set_normalized_value(0.51f);
    EXPECT_TRUE(on.value());
    EXPECT_EQ(on.normalized_value(), 1.f);
}

TEST(ParamText, PlainNumbersUnitsChoicesAndSwitchesRoundTrip) {
    FloatParam swing{"Swing", 0.f, FloatRange::linear(0.f, 100.f), FloatDisplay{" %", {}}};
    EXPECT_EQ(swing.text_for_plain(12.5f, true), "12.5 %");
    EXPECT_EQ(swing.text_for_plain(12.5f, false), "12.5");
    EXPECT_EQ(swing.plain_for_text("12.5 %"), 12.5f);
    // Text is read with surrounding spaces trimmed and the unit optional. A value past the range
    // clamps (250 gives 100), while a different unit or a non-number gives no value.
    EXPECT_EQ(swing.plain_for_text(" 40 "), 40.f);
    EXPECT_EQ(swing.plain_for_text("250"), 100.f);
    EXPECT_FALSE(swing.plain_for_text("12.5 dB").has_value());
    EXPECT_FALSE(swing.plain_for_text("loud").has_value());
    EXPECT_NEAR(*swing.normalized_for_text("25"), 0.25f, 1e-6);

    IntParam count{"Count", 6, 2, 6};
    EXPECT_EQ(count.text_for_normalized(0.25f), "3");
    // Integer text is read as a number and snapped to a whole value, so 4.4 gives 4.
    EXPECT_EQ(count.plain_for_text("4.4"), 4.f);

    EnumParam shape{"Shape", SHAPES, 0};
    EXPECT_EQ(shape.text_for_plain(2.f, true), "Soft");
    EXPECT_EQ(shape.text_for_normalized(1.f), "Hard");
    EXPECT_EQ(shape.plain_for_text("Sharp"), 1.f);
    // Choice names match without regard to case, and a bare index is read too; index 4 is past the
    // last choice and is refused.
    EXPECT_EQ(shape.plain_for_text("hard"), 3.f);
    EXPECT_EQ(shape.plain_for_text("2"), 2.f);
    EXPECT_FALSE(shape.plain_for_text("4").has_value());
    EXPECT_FALSE(shape.plain_for_text("Blunt").has_value());

    BoolParam on{"On", true};
    EXPECT_EQ(on.text_for_plain(1.f, true), "On");
    EXPECT_EQ(on.text_for_plain(0.f, true), "Off");
    EXPECT_EQ(on.plain_for_text("off"), 0.f);
    // Switch words match without regard to case, and both on/off and true/false are read.
    EXPECT_EQ(on.plain_for_text("TRUE"), 1.f);
    EXPECT_FALSE(on.plain_for_text("maybe").has_value());
}

TEST(ParamText, PlainNumbersShowFourSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Values keep four significant digits with trailing zeros dropped: 1234.56 rounds to 1235,
    // 0.9999 keeps all four, and -0.00001 shows as 0 with no minus sign.
    const Case cases[] = {{0.8f, "0.8"},      {-0.1f, "-0.1"}, {0.985f, "0.985"}, {0.9999f, "0.9999"},
                          {0.707f, "0.707"},  {12.5f, "12.5"}, {120.f, "120"},    {1234.56f, "1235"},
                          {20000.f, "20000"}, {0.01f, "0.01"}, {0.f, "0"},        {-0.00001f, "0"}};
    for (auto c : cases) EXPECT_EQ(format_plain_number(c.value), c.text) << c.value;
}

TEST(ParamText, HzThenKhzFormatterSwitchesAtOneThousand) {
    FloatParam freq{"Ring Freq", 100.f, FloatRange::skewed(20.f, 8000.f, 0.3f),
                    FloatDisplay{" Hz", hz_then_khz(2)}};
    struct Case {
        float plain;
        const char* text;
    };
    const Case cases[] = {
        {100.f, "100.00 Hz"}, {999.99f, "999.99 Hz"}, {1000.f, "1.00 kHz"}, {8000.f, "8.00 kHz"}};
    for (auto c : cases) {
        // The formatter's text already carries its unit: never "1.00 kHz Hz".
        EXPECT_EQ(freq.text_for_plain(c.plain, true), c.text);
        EXPECT_EQ(freq.text_for_plain(c.plain, false), c.text);
        EXPECT_NEAR(*freq.plain_for_text(c.text), c.plain, 0.005f) << c.text;
    }
    // Reading accepts the kHz unit in any case and scales it back to Hz; a bare number is taken as
    // Hz.
    EXPECT_EQ(freq.plain_for_text("2.5 khz"), 2500.f);
    EXPECT_EQ(freq.plain_for_text("440"), 440.f);
    EXPECT_EQ(freq.unit(), " Hz");
    EXPECT_EQ(hz_then_khz(0).to_text(1500.f, 0), "1.5 kHz");  // at least one decimal in kHz
}

TEST(Params, CopiesCarryTheValueAndAssignmentOnlyTheValue) {
    FloatParam a{"A", 0.f, FloatRange::linear(0.f, 1.f)};
    a.set_value(0.75f);
    FloatParam b = a;
    EXPECT_EQ(b.value(), 0.75f);
    EXPECT_EQ(b.name(), "A");
    // The definition of an assigned parameter stays; its range clamps the value.
    FloatParam c{"C", 0.f, FloatRange::linear(0.f, 0.5f)};
    // 0.75 is beyond c's range of 0..0.5, so the assigned value clamps to 0.5.
    c = a;
    EXPECT_EQ(c.value(), 0.5f);
    EXPECT_EQ(c.name(), "C");

    IntParam count{"Count", 6, 2, 6};
    IntParam other{"Other", 0, 0, 10};
    // other's value 0 is below count's minimum of 2, so it clamps to 2.
    count = other;
    EXPECT_EQ(count.value(), 2);
    EXPECT_EQ(count.name(), "Count");
}

}  // namespace
}  // namespace varek
