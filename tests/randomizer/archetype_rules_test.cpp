// Rules of the individual recipes that a range alone does not show: tuned
// notes, the bass's second oscillator, open and closed hats, the macro
// oscillator kept out of Clean kicks, and the FX string.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "patch_sampler.h"

namespace varek::test::archetype_rules_test {
namespace {

// Equal-tempered pitch in float, with note 69 at 440 Hz. The sets below compare frequencies
// exactly, so they match the sampled values only when both come out as the same float.
float note_hz(int note) {
    return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f);
}

// Inclusive on both ends, so notes(40, 59) holds 20 frequencies.
std::set<float> notes(int lowest, int highest) {
    std::set<float> set;
    for (int n = lowest; n <= highest; ++n) set.insert(note_hz(n));
    return set;
}

// Set equality demands that every note in each range appears among 1500 Digital snares and that no
// other frequency does. Patches with neither text add nothing.
TEST(ArchetypeRules, TunedSnaresSitExactlyOnTheirNotes) {
    // Note 57 is an octave under 440 Hz, so pow(2, -1) must give exactly 220 in float for the
    // exact comparisons below to line up.
    EXPECT_EQ(note_hz(57), 220.f);
    // Outside Analog the plain variant is a sine, so a triangle is the tuned one.
    std::set<float> triangle, braids;
    for_each_patch(Archetype::Snare, RandomStyle::Digital, 1500, 101, [&](const ParsedPatch& patch) {
        if (text(patch, "OscWave") == "Triangle") triangle.insert(number(patch, "OscFreq"));
        if (text(patch, "SynthType") == "Braids") braids.insert(number(patch, "OscFreq"));
    });
    EXPECT_EQ(triangle, notes(52, 63));
    EXPECT_EQ(braids, notes(51, 62));
}

TEST(ArchetypeRules, TomsUseTheTwentySemitonesFrom82To247Hz) {
    std::set<float> seen;
    for_each_patch(Archetype::Tom, RandomStyle::Analog, 1500, 102,
                   [&](const ParsedPatch& patch) { seen.insert(number(patch, "OscFreq")); });
    // Equality checks that all 20 semitones from note 40 to note 59 occur and that nothing outside
    // them does.
    EXPECT_EQ(seen, notes(40, 59));
    EXPECT_NEAR(*seen.begin(), 82.4f, 0.05f);
    EXPECT_NEAR(*seen.rbegin(), 246.9f, 0.05f);
    // at() throws if Clean toms never wrote the key, and gtest reports that as a failure.
    EXPECT_EQ(sampled(Archetype::Tom, RandomStyle::Clean).texts.at("OscClusterRatios"),
              std::set<std::string>{"Gamelan"});
}

TEST(ArchetypeRules, BassSitsOnItsThirteenNotesWithASubOctaveOrADetunedSecondSaw) {
    std::set<float> seen;
    int sub = 0, detuned = 0;
    // Over 3000 Chaos basses the second oscillator is a sine an octave down, a saw 0.8 to 2
    // percent sharp, or off with no frequency written.
    for_each_patch(Archetype::Bass, RandomStyle::Chaos, 3000, 103, [&](const ParsedPatch& patch) {
        const float f = number(patch, "OscFreq");
        seen.insert(f);
        const std::string second = text(patch, "Osc2Wave");
        if (second == "Sine") {
            ++sub;
            // Multiplying by 0.5 is exact in float, so equality holds when the recipe halves the
            // same value.
            EXPECT_EQ(number(patch, "Osc2Freq"), f * 0.5f);
        } else if (second == "Saw") {
            ++detuned;
            // The 0.99999 factor lowers the bound by a hundred-thousandth, so float rounding of
            // the 1.008 factor cannot fail a draw at the lower edge.
            EXPECT_GE(number(patch, "Osc2Freq"), f * 1.008f * 0.99999f);
            EXPECT_LE(number(patch, "Osc2Freq"), f * 1.02f);
        } else {
            EXPECT_FALSE(patch.params.contains("Osc2Freq"));
            EXPECT_EQ(number(patch, "Osc2Enable"), 0.f);
        }
    });
    EXPECT_EQ(seen, notes(25, 37));
    EXPECT_NEAR(*seen.begin(), 34.65f, 0.01f);
    EXPECT_NEAR(*seen.rbegin(), 69.30f, 0.01f);
    // Sine and saw each appear in about 500 of 3000 patches, a sixth, within 80.
    EXPECT_NEAR(sub, 500, 80);
    EXPECT_NEAR(detuned, 500, 80);
}

TEST(ArchetypeRules, OpenHatsTakeTheLongDecaysAndAlittleReverb) {
    int open = 0, clicks = 0;
    constexpr int PATCHES = 3000;
    for_each_patch(Archetype::HiHat, RandomStyle::Analog, PATCHES, 104, [&](const ParsedPatch& patch) {
        const float decay = number(patch, "OscDcy"), noise = number(patch, "NEnvDcy");
        // A reverb send above zero marks an open hat. The decays alone could not, since the open
        // and closed decay ranges overlap from 250 to 300.
        if (number(patch, "RevSend") > 0.f) {
            ++open;
            EXPECT_TRUE(decay >= 250.f && decay < 700.f) << decay;
            EXPECT_TRUE(noise >= 250.f && noise < 650.f) << noise;
        } else {
            EXPECT_TRUE(decay >= 30.f && decay < 300.f) << decay;
            EXPECT_TRUE(noise >= 15.f && noise < 200.f) << noise;
        }
        clicks += text(patch, "ClickType") == "Impulse";
    });
    // About 35 percent open hats and half impulse clicks, each within 3 percent of the 3000
    // patches, that is 90.
    EXPECT_NEAR(open, 0.35 * PATCHES, 0.03 * PATCHES);
    EXPECT_NEAR(clicks, 0.5 * PATCHES, 0.03 * PATCHES);
}

TEST(ArchetypeRules, HatsUseFmOnlyInDigitalAndIndustrial) {
    for (RandomStyle style : CONCRETE_STYLES) {
        // Only Digital and Industrial may list FM among the hat synth types, while every style
        // must keep the hat's wave at Sine.
        const bool fm_style = style == RandomStyle::Digital || style == RandomStyle::Industrial;
        EXPECT_EQ(sampled(Archetype::HiHat, style).texts.at("SynthType").contains("FM"), fm_style)
            << random_style_name(style);
        EXPECT_EQ(sampled(Archetype::HiHat, style).texts.at("OscWave"), std::set<std::string>{"Sine"});
    }
}

TEST(ArchetypeRules, CleanKicksNeverUseTheMacroOscillator) {
    const PatchSample& clean = sampled(Archetype::Kick, RandomStyle::Clean);
    // Each set holds exactly one text, so Clean kicks write only these values across the whole
    // sample; at() throws if a key is absent.
    EXPECT_EQ(clean.texts.at("SynthType"), std::set<std::string>{"Wave"});
    EXPECT_EQ(clean.texts.at("OscBraidsWave"), std::set<std::string>{"CSaw"});
    EXPECT_EQ(clean.texts.at("OscWave"), std::set<std::string>{"Sine"});
    EXPECT_EQ(clean.texts.at("ClickType"), std::set<std::string>{"Impulse"});

    const std::set<std::string> shapes = {"Particle", "Grain", "SinFold", "Buzz", "WLine",
                                          "WMap",     "Vosim", "Morph",   "CSaw"};
    // Analog kicks must draw all nine macro shapes and no other.
    EXPECT_EQ(sampled(Archetype::Kick, RandomStyle::Analog).texts.at("OscBraidsWave"), shapes);
    EXPECT_EQ(sampled(Archetype::Kick, RandomStyle::Digital).texts.at("OscWave"),
              (std::set<std::string>{"Sine", "Triangle"}));
    EXPECT_EQ(sampled(Archetype::Kick, RandomStyle::Industrial).texts.at("NoiseType"),
              std::set<std::string>{"Metallic"});
}

TEST(ArchetypeRules, DigitalSnaresHaveMetallicNoiseOthersMostlyWhite) {
    EXPECT_EQ(sampled(Archetype::Snare, RandomStyle::Digital).texts.at("NoiseType"),
              std::set<std::string>{"Metallic"});
    int white = 0;
    for_each_patch(Archetype::Snare, RandomStyle::Chaos, 2000, 105, [&](const ParsedPatch& patch) {
        white += text(patch, "NoiseType") == "White";
        // Chaos snares never write a metallic tuning, even when their noise is not white.
        EXPECT_FALSE(patch.params.contains("MetalTune"));
    });
    // About 70 percent white noise, 1400 of 2000, within 70.
    EXPECT_NEAR(white, 1400, 70);
}

TEST(ArchetypeRules, PercussionIsBandPassedAtTheBaseCutoff) {
    const PatchSample& perc = sampled(Archetype::Percussion, RandomStyle::Digital);
    EXPECT_EQ(perc.texts.at("FilMode"), std::set<std::string>{"BP"});
    // FilFreq's minimum and maximum are both 18000, so every Digital percussion patch keeps its
    // filter at that cutoff.
    EXPECT_EQ(perc.numbers.at("FilFreq").min, 18000.f);
    EXPECT_EQ(perc.numbers.at("FilFreq").max, 18000.f);
    // The velvet-noise hit writes no oscillator pitch; the tuned ones do.
    int velvet = 0;
    for_each_patch(Archetype::Percussion, RandomStyle::Digital, 800, 106, [&](const ParsedPatch& patch) {
        const bool noise = text(patch, "NoiseType") == "Velvet";
        velvet += noise;
        // OscFreq is present exactly when the noise is not velvet, and those tuned hits also set
        // Mix to 0.
        EXPECT_EQ(patch.params.contains("OscFreq"), !noise);
        if (!noise) {
            EXPECT_EQ(number(patch, "Mix"), 0.f);
        }
    });
    // About a quarter of the 800 patches are velvet, within 45.
    EXPECT_NEAR(velvet, 200, 45);
}

TEST(ArchetypeRules, TheFxStringTunesItsNoiseFilterAndEveryOtherFxIsOscillatorOnly) {
    std::set<float> string_notes;
    for_each_patch(Archetype::FX, RandomStyle::Industrial, 3000, 107, [&](const ParsedPatch& patch) {
        // The plucked-string FX carries its pitch on the noise filter frequency instead of
        // OscFreq, and mixes mostly noise, at 0.85 or more.
        if (text(patch, "NoiseType") == "KarplusStrong") {
            string_notes.insert(number(patch, "NFilFrq"));
            EXPECT_FALSE(patch.params.contains("OscFreq"));
            EXPECT_GE(number(patch, "Mix"), 0.85f);
        } else {
            EXPECT_EQ(number(patch, "Mix"), 0.f);
        }
    });
    // Every one of the 28 semitones from note 40 to note 67 must be a string note, and nothing
    // else may be.
    EXPECT_EQ(string_notes, notes(40, 67));
}

}  // namespace
}  // namespace varek::test::archetype_rules_test
