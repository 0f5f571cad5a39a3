/*
 * Checks the number-to-text functions used for JSON. f32_text and f64_text give the shortest
 * digits that read back to the same value, choose plain or exponent layout by the decimal
 * exponent, and write null for values that are not finite. storable_f32 maps any float to one
 * those texts can express.
 */
#include "json/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace varek {
namespace {

TEST(NumberText, F32TextsAreShortestAndLaidOutByExponent) {
    struct Case {
        float value;
        const char* text;
    };
    // For floats, plain notation covers 0.000001 through 1e12, and whole values keep .0. Outside
    // that range the form is digits, e, then a signed unpadded exponent with no .0, as in 1e-7 and
    // 1e+13.
    const Case cases[] = {
        {1.f, "1.0"},
        {120.f, "120.0"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {-0.25f, "-0.25"},
        {0.f, "0.0"},
        {-0.f, "-0.0"},
        {0.000001f, "0.000001"},
        {0.0000001f, "1e-7"},
        {1e13f, "1e+13"},
        {1.5e20f, "1.5e+20"},
        {1.5e13f, "1.5e+13"},
        {1e12f, "1000000000000.0"},
        {123456.79f, "123456.79"},
        {0.8f, "0.8"},
        {0.001f, "0.001"},
        {8.f, "8.0"},
        {-1.25e-9f, "-1.25e-9"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {16777216.f, "16777216.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(f32_text(c.value), c.text) << c.text;
}

TEST(NumberText, NonFiniteIsNull) {
    EXPECT_EQ(f32_text(std::numeric_limits<float>::quiet_NaN()), "null");
    EXPECT_EQ(f32_text(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(f64_text(-std::numeric_limits<double>::infinity()), "null");
}

TEST(NumberText, F32TextsReadBackToTheSameBits) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns reach subnormals and every exponent. Each text must parse as a
        // double that narrows back to exactly the same bits.
        const float v = std::bit_cast<float>(bits(rng));
        if (!std::isfinite(v)) continue;
        const std::string t = f32_text(v);
        double d = 0;
        ASSERT_EQ(std::from_chars(t.data(), t.data() + t.size(), d).ec, std::errc()) << t;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(float(d)), std::bit_cast<std::uint32_t>(v)) << t;
    }
}

TEST(NumberText, F64TextsUsePlainNotationFromMinus5To15) {
    EXPECT_EQ(f64_text(2.0), "2.0");
    EXPECT_EQ(f64_text(16.5), "16.5");
    EXPECT_EQ(f64_text(1e15), "1000000000000000.0");
    EXPECT_EQ(f64_text(1e16), "1e+16");
    EXPECT_EQ(f64_text(0.00001), "0.00001");
    EXPECT_EQ(f64_text(0.000001), "1e-6");
    EXPECT_EQ(f64_text(0.1), "0.1");
    EXPECT_EQ(f64_text(-0.0), "-0.0");
}

TEST(NumberText, StorableF32KeepsEverySavedNumberReadable) {
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    // NaN takes the fallback, infinities become the largest finite float with their sign, and
    // finite values pass unchanged.
    EXPECT_EQ(storable_f32(std::nanf(""), 1.f), 1.f);
    EXPECT_EQ(storable_f32(inf, 1.f), max);
    EXPECT_EQ(storable_f32(-inf, 1.f), -max);
    EXPECT_EQ(storable_f32(0.25f, 1.f), 0.25f);
}

}  // namespace
}  // namespace varek
