// generate_patch as a whole: the keys every patch carries, the resolution of
// "Random", seeding, and the product entry on the thread's own generator.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "patch_sampler.h"
#include "randomizer/patch_randomizer.h"

namespace varek::test {
namespace {

// Tests generate_patch end to end. base_number_keys and base_text_keys list the keys every patch
// must carry, adding four modulation sources times four slots to each list, and the first test
// checks them against cached samples of every archetype and style. The remaining tests check that:
// resolve_style maps Random evenly onto four styles and costs no draw for the others; Random and
// its resolved style give equal patches from equal seeds; seeds reproduce patches; an out-of-range
// archetype plays as a kick; Clean keeps bit crush off and drive low.
std::vector<std::string> base_number_keys() {
    std::vector<std::string> keys = {
        "Level",        "Pan",           "DistAmt",      "BitCrush",    "FreqShift",    "FreqShiftMix",
        "PhaserMix",    "ChorusMix",     "DelaySend",    "RevSend",     "FilFreq",      "FilRes",
        "EQLow",        "EQMidGain",     "EQHigh",       "Lfo1Rate",    "Lfo2Rate",     "Osc2Enable",
        "Noise2Enable", "OscPwm",        "OscSync",      "OscSubLevel", "OscSubBypass", "OscTimbre",
        "OscColor",     "Osc2Timbre",    "Osc2Color",    "RingModMix",  "WidenerAmt",   "ClickLevel",
        "ClickTune",    "ClickDuration", "WireMix",      "WireTune",    "WireTension",  "WireDamping",
        "NColor",       "TransAttack",   "TransSustain", "CompThresh",  "CompRatio",    "FeedbackAmt"};
    for (const char* source : {"Lfo1", "Lfo2", "Me1", "Me2"})
        for (int slot = 1; slot <= 4; ++slot)
            keys.push_back(std::string(source) + "M" + std::to_string(slot) + "Amt");
    return keys;
}

std::vector<std::string> base_text_keys() {
    std::vector<std::string> keys = {"FilMode",   "FilModel",      "Archetype",      "OscWave",
                                     "SynthType", "OscBraidsWave", "Osc2BraidsWave", "ClickType"};
    for (const char* source : {"Lfo1", "Lfo2", "Me1", "Me2"})
        for (int slot = 1; slot <= 4; ++slot)
            keys.push_back(std::string(source) + "M" + std::to_string(slot) + "Dest");
    return keys;
}

TEST(GeneratePatch, EveryPatchCarriesTheBaseKeysAndItsArchetype) {
    // 42 named numbers plus 16 amounts make 58, and 8 texts plus 16 destinations make 24, so a
    // slip in either list fails here first.
    ASSERT_EQ(base_number_keys().size(), 58u);
    ASSERT_EQ(base_text_keys().size(), 24u);
    for (Archetype archetype : ALL_ARCHETYPES) {
        for (RandomStyle style : CONCRETE_STYLES) {
            SCOPED_TRACE(label(archetype, style));
            const PatchSample& sample = sampled(archetype, style);
            for (const auto& key : base_number_keys()) {
                const auto it = sample.numbers.find(key);
                ASSERT_NE(it, sample.numbers.end()) << key;
                // A count equal to the number of patches means the key was present in every
                // sampled patch, not just some.
                EXPECT_EQ(it->second.count, sample.patches) << key;
            }
            for (const auto& key : base_text_keys()) {
                // contains() keeps at() from throwing for a key no patch carried, turning that
                // case into a count of 0.
                EXPECT_EQ(sample.text_counts.contains(key) ? sample.text_counts.at(key) : 0, sample.patches)
                    << key;
            }
            // A one-element set means every patch named its own archetype.
            EXPECT_EQ(
                sample.texts.at("Archetype"),
                std::set<std::string>{std::string(ARCHETYPE_NAMES[static_cast<std::size_t>(archetype)])});
        }
    }
}

TEST(GeneratePatch, RandomResolvesToTheFourPlainStylesEquallyAndNeverToChaos) {
    PatchRng rng(42);
    std::map<RandomStyle, int> counts;
    constexpr int DRAWS = 20000;
    for (int i = 0; i < DRAWS; ++i) ++counts[resolve_style(RandomStyle::Random, rng)];
    // Exactly four distinct styles appear, and neither Chaos nor Random itself is among them.
    EXPECT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.count(RandomStyle::Chaos), 0u);
    EXPECT_EQ(counts.count(RandomStyle::Random), 0u);
    for (const auto& [style, count] : counts)
        EXPECT_NEAR(count, DRAWS / 4, DRAWS / 40) << random_style_name(style);

    // Any other style passes unchanged and costs no draw.
    for (RandomStyle style : CONCRETE_STYLES) {
        PatchRng a(9), b(9);
        EXPECT_EQ(resolve_style(style, a), style);
        // Equal next words from a and b show that resolve_style drew nothing from a.
        EXPECT_EQ(a.next_u64(), b.next_u64());
    }
}

TEST(GeneratePatch, RandomIsTheResolvedStyleDrawnFromTheSameGenerator) {
    for (Archetype archetype : ALL_ARCHETYPES) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            PatchRng via_random(seed);
            PatchRng via_resolved(seed);
            // Resolving first on the twin generator consumes the same draw Random consumes inside
            // generate_patch, so both patches come from the same remaining stream.
            const RandomStyle resolved = resolve_style(RandomStyle::Random, via_resolved);
            EXPECT_EQ(generate_patch(archetype, RandomStyle::Random, via_random),
                      generate_patch(archetype, resolved, via_resolved));
        }
    }
}

TEST(GeneratePatch, ASeedGivesTheSamePatchAndAnotherSeedAnother) {
    for (Archetype archetype : ALL_ARCHETYPES) {
        PatchRng a(1234), b(1234), c(1235);
        const ParsedPatch first = generate_patch(archetype, RandomStyle::Random, a);
        // Generated patches always have is_microtonic false.
        EXPECT_FALSE(first.is_microtonic);
        EXPECT_EQ(first, generate_patch(archetype, RandomStyle::Random, b));
        EXPECT_NE(first, generate_patch(archetype, RandomStyle::Random, c));
    }
}

TEST(GeneratePatch, ProductEntryDrawsFromTheThreadGenerator) {
    // The overload without a generator draws from the thread's generator, so two calls in a row
    // advance it and give different patches.
    const ParsedPatch one = generate_patch(Archetype::Snare, RandomStyle::Random);
    const ParsedPatch two = generate_patch(Archetype::Snare, RandomStyle::Random);
    EXPECT_EQ(text(one, "Archetype"), "Snare");
    EXPECT_NE(one, two);  // the pan alone is a fresh 23-bit draw
}

TEST(GeneratePatch, AnArchetypeOutsideTheListPlaysAsAKick) {
    PatchRng a(5), b(5);
    // 200 lies outside the archetype list; with the same seed it must match a kick draw for draw.
    EXPECT_EQ(generate_patch(static_cast<Archetype>(200), RandomStyle::Clean, a),
              generate_patch(Archetype::Kick, RandomStyle::Clean, b));
}

TEST(GeneratePatch, CleanRemovesBitCrushAndKeepsDriveLowInEveryArchetype) {
    for (Archetype archetype : ALL_ARCHETYPES) {
        const PatchSample& clean = sampled(archetype, RandomStyle::Clean);
        // A maximum of 0 over 400 Clean patches means no patch enabled bit crush.
        EXPECT_EQ(clean.numbers.at("BitCrush").max, 0.f) << label(archetype, RandomStyle::Clean);
        EXPECT_LE(clean.numbers.at("DistAmt").max, 5.f) << label(archetype, RandomStyle::Clean);
    }
    // Industrial keeps what its recipes add.
    EXPECT_GT(sampled(Archetype::Kick, RandomStyle::Industrial).numbers.at("BitCrush").min, 0.f);
}

}  // namespace
}  // namespace varek::test
