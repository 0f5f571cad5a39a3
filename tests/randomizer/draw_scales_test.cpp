// The keys drawn on a scale other than their parameter's reach the patch on
// the parameter's scale, so their sound lands where the draw meant it rather
// than on the end of the range.

#include <gtest/gtest.h>

#include "patch_sampler.h"
#include "randomizer/draw_scales.h"

namespace varek::test {
namespace {

TEST(DrawScales, ConvertPercentAndMilliseconds) {
    struct Case {
        DrawScale scale;
        float drawn;
        float expected;
    };
    const Case cases[] = {
        {DrawScale::Percent, 60.f, 0.6f},        {DrawScale::Percent, 8.f, 0.08f},
        {DrawScale::Percent, -100.f, -1.f},      {DrawScale::Percent, 0.f, 0.f},
        {DrawScale::Milliseconds, 150.f, 0.15f}, {DrawScale::Milliseconds, 20.f, 0.02f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(to_parameter_scale(c.scale, c.drawn), c.expected) << c.drawn;
}

TEST(DrawScales, FinishedPatchConvertsOnlyTheTableKeys) {
    ParsedPatch patch;
    patch.params = {{"FilRes", 65.f},   {"TransAttack", 8.f}, {"TransSustain", -40.f},
                    {"FilFreq", 500.f}, {"Me1Attack", 0.3f},  {"DistAmt", 45.f}};
    convert_to_parameter_scales(patch);
    const decltype(ParsedPatch::params) expected = {{"FilRes", 0.65f},       {"TransAttack", 0.08f},
                                                    {"TransSustain", -0.4f}, {"FilFreq", 500.f},
                                                    {"Me1Attack", 0.3f},     {"DistAmt", 45.f}};
    for (const auto& [key, value] : expected) EXPECT_FLOAT_EQ(patch.params.at(key), value) << key;

    ParsedPatch without;
    without.params = {{"Level", 0.8f}};
    convert_to_parameter_scales(without);
    EXPECT_EQ(without.params.size(), 1u);  // absent keys stay absent
}

TEST(DrawScales, TheResonantBassAndTheFormantSweepKeepTheirIntendedShape) {
    int moog = 0;
    for_each_patch(Archetype::Bass, RandomStyle::Analog, 600, 21, [&](const ParsedPatch& patch) {
        if (text(patch, "FilModel") != "Moog") return;
        ++moog;
        EXPECT_GE(number(patch, "FilRes"), 0.4f);
        EXPECT_LT(number(patch, "FilRes"), 0.65f);
    });
    EXPECT_GT(moog, 50);

    // The FX formant sweep is the only FX recipe with a colour envelope that
    // holds (sustain above 0); its attack was drawn as 20..150 ms.
    int formant = 0;
    float lowest = 1.f, highest = 0.f;
    for_each_patch(Archetype::FX, RandomStyle::Analog, 1600, 22, [&](const ParsedPatch& patch) {
        if (text(patch, "Me1M1Dest") != "BraidsColor" || !(number(patch, "Me1Sustain") > 0.f)) return;
        ++formant;
        lowest = std::min(lowest, number(patch, "Me1Attack"));
        highest = std::max(highest, number(patch, "Me1Attack"));
    });
    EXPECT_GT(formant, 100);
    EXPECT_GE(lowest, 0.02f);
    EXPECT_LT(lowest, 0.03f);
    EXPECT_LE(highest, 0.15f);
    EXPECT_GT(highest, 0.14f);
}

}  // namespace
}  // namespace varek::test
