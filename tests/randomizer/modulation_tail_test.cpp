// The common modulation tail: how often each style adds movement, which
// waves, destinations and depths it picks, and that it never takes a slot a
// recipe already uses.

#include <gtest/gtest.h>

#include <map>

#include "patch_sampler.h"

namespace varek::test {
namespace {

// Measures the modulation tail the randomizer adds. It does this through cached per-style samples
// from sampled() and through fresh seeded runs of for_each_patch. Those runs count destinations
// and compare their shares and depths with expected fractions. SlotShares and kick_slot_shares
// turn "a destination other than None in each of the three first slots" into a fraction of 3000
// kick patches. The later tests check wave sets, destination shares with their depth bands, the
// envelope's target for each oscillator type, and that snare, clap and FX recipes keep their own
// slots. Every statistical check uses a fixed seed, so each run sees the same patches.
struct SlotShares {
    double lfo1 = 0, envelope1 = 0, lfo2 = 0;
};

// The kick's recipe leaves all three first slots to the tail.
SlotShares kick_slot_shares(RandomStyle style) {
    // Each field starts at zero and adds one for each patch whose slot is set. It is divided by
    // PATCHES at the end, so 300 kicks with LFO 1 set out of 3000 give 0.1.
    SlotShares shares;
    constexpr int PATCHES = 3000;
    // The seed is 500 plus the style's underlying value, so each style reads its own fixed stream
    // and no two styles share patches.
    for_each_patch(Archetype::Kick, style, PATCHES, 500 + static_cast<int>(style),
                   [&](const ParsedPatch& patch) {
                       // The bool comparison adds 1 or 0 to the double. A key missing from the
                       // patch reads as an empty string through text(), which differs from "None"
                       // and so counts as set.
                       shares.lfo1 += text(patch, "Lfo1M1Dest") != "None";
                       shares.envelope1 += text(patch, "Me1M1Dest") != "None";
                       shares.lfo2 += text(patch, "Lfo2M1Dest") != "None";
                   });
    shares.lfo1 /= PATCHES;
    shares.envelope1 /= PATCHES;
    shares.lfo2 /= PATCHES;
    return shares;
}

// Each row holds one style's expected share for LFO 1, envelope 1 and LFO 2 on a kick. At 3000
// patches a share near 0.5 has a standard deviation of about 0.009 (sqrt(0.25/3000)), so 0.035 is
// close to four deviations.
TEST(ModulationTail, EachStyleAddsMovementWithItsOwnChances) {
    struct Case {
        RandomStyle style;
        double lfo1, envelope1, lfo2;
    };
    // A share of 0.0 still lets up to 3.5 % of patches use the slot, and 1.0 lets up to 3.5 %
    // leave it empty.
    const Case cases[] = {
        {RandomStyle::Clean, 0.1, 0.2, 0.0},   {RandomStyle::Analog, 0.6, 0.7, 0.0},
        {RandomStyle::Digital, 0.4, 0.7, 0.4}, {RandomStyle::Industrial, 0.4, 0.7, 0.0},
        {RandomStyle::Chaos, 0.4, 0.7, 1.0},
    };
    for (const Case& c : cases) {
        const SlotShares shares = kick_slot_shares(c.style);
        // The style's name is streamed into the failure message so a failing row can be told apart
        // from the others.
        EXPECT_NEAR(shares.lfo1, c.lfo1, 0.035) << random_style_name(c.style);
        EXPECT_NEAR(shares.envelope1, c.envelope1, 0.035) << random_style_name(c.style);
        EXPECT_NEAR(shares.lfo2, c.lfo2, 0.035) << random_style_name(c.style);
    }
}

TEST(ModulationTail, LfoWavesFollowTheStyle) {
    const std::map<RandomStyle, std::set<std::string>> waves = {
        {RandomStyle::Clean, {"Sine"}},         {RandomStyle::Analog, {"Sine", "Tri"}},
        {RandomStyle::Digital, {"S&H", "Sqr"}}, {RandomStyle::Industrial, {"Sine"}},
        {RandomStyle::Chaos, {"S&H", "Sqr"}},
    };
    for (const auto& [style, expected] : waves) {
        // sampled() gathers every wave value seen in 400 kick patches, so set equality means the
        // style writes exactly these waves and no other. at() throws if no sampled patch carried
        // Lfo1Wave at all.
        EXPECT_EQ(sampled(Archetype::Kick, style).texts.at("Lfo1Wave"), expected) << random_style_name(style);
    }
    // LFO 2 is only ever the sample-and-hold on the filter.
    EXPECT_EQ(sampled(Archetype::Tom, RandomStyle::Digital).texts.at("Lfo2Wave"),
              std::set<std::string>{"S&H"});
    // contains() is false only when none of the sampled Analog toms carried the key, which is how
    // an unused LFO 2 shows up here.
    EXPECT_FALSE(sampled(Archetype::Tom, RandomStyle::Analog).texts.contains("Lfo2Wave"));
}

TEST(ModulationTail, Lfo1DestinationsComeInTheirSharesWithTheirDepths) {
    struct Band {
        double share;
        float lo, hi;
    };
    // Each destination maps to its expected share among moving patches and a half-open band [lo,
    // hi) for Lfo1M1Amt.
    const std::map<std::string, Band> bands = {{"Pitch", {0.3, 3.f, 10.f}},
                                               {"Filter", {0.3, 8.f, 25.f}},
                                               {"Pan", {0.2, 15.f, 50.f}},
                                               {"OscPwm", {0.1, 10.f, 40.f}},
                                               {"Level", {0.1, 5.f, 20.f}}};
    std::map<std::string, int> counts;
    int moving = 0;
    // Only patches with a destination add to moving, so the shares are relative to patches that
    // move, not to all 4000.
    for_each_patch(Archetype::Tom, RandomStyle::Analog, 4000, 61, [&](const ParsedPatch& patch) {
        const std::string dest = text(patch, "Lfo1M1Dest");
        if (dest == "None") return;
        ++moving;
        ++counts[dest];
        const auto band = bands.find(dest);
        // A fatal assertion inside the lambda returns from the lambda only, so an unknown
        // destination fails the test but the loop goes on with the next patch.
        ASSERT_NE(band, bands.end()) << dest;
        const float depth = number(patch, "Lfo1M1Amt");
        EXPECT_GE(depth, band->second.lo) << dest;
        EXPECT_LT(depth, band->second.hi) << dest;
    });
    // counts[dest] inserts a zero for a destination never seen, so a missing destination fails
    // against its share. If no patch moved, the division gives NaN and every check fails.
    for (const auto& [dest, band] : bands)
        EXPECT_NEAR(double(counts[dest]) / moving, band.share, 0.03) << dest;
}

TEST(ModulationTail, Envelope1AimsAtWhatTheOscillatorOffers) {
    // Macro-oscillator kicks (not in Clean): half on the timbre.
    std::map<std::string, int> braids;
    for_each_patch(Archetype::Kick, RandomStyle::Analog, 4000, 71, [&](const ParsedPatch& patch) {
        if (text(patch, "SynthType") == "Braids") ++braids[text(patch, "Me1M1Dest")];
    });
    // Only the three named destinations form the denominator; other keys in the map, such as
    // "None", stay out of the share.
    const int braids_sweeps = braids["BraidsTimbre"] + braids["Filter"] + braids["Pitch"];
    EXPECT_NEAR(double(braids["BraidsTimbre"]) / braids_sweeps, 0.5, 0.05);
    // count() does not insert, unlike operator[] above, so this proves FmAmount never appeared on
    // a Braids kick.
    EXPECT_EQ(braids.count("FmAmount"), 0u);

    // FM hats (Digital variant 0): half on the FM depth, depths 30..80.
    std::map<std::string, int> fm;
    for_each_patch(Archetype::HiHat, RandomStyle::Digital, 6000, 72, [&](const ParsedPatch& patch) {
        if (text(patch, "SynthType") != "FM") return;
        const std::string dest = text(patch, "Me1M1Dest");
        ++fm[dest];
        // The depth band is checked only on FM-depth sweeps; filter and pitch sweeps keep their
        // own depths.
        if (dest == "FmAmount") {
            EXPECT_GE(number(patch, "Me1M1Amt"), 30.f);
            EXPECT_LT(number(patch, "Me1M1Amt"), 80.f);
        }
    });
    // As with the Braids kicks, only the three sweep destinations count, so FM hats with no
    // envelope target leave the share unchanged.
    const int fm_sweeps = fm["FmAmount"] + fm["Filter"] + fm["Pitch"];
    EXPECT_NEAR(double(fm["FmAmount"]) / fm_sweeps, 0.5, 0.05);

    // Plain oscillators: filter 60 %, pitch 40 %.
    const PatchSample& plain = sampled(Archetype::Tom, RandomStyle::Industrial);
    // The cached sample only shows that both destinations occur. The 60/40 split is measured on
    // Clean kicks below, which the comment above keeps free of macro oscillators.
    EXPECT_TRUE(plain.texts.at("Me1M1Dest").contains("Filter"));
    EXPECT_TRUE(plain.texts.at("Me1M1Dest").contains("Pitch"));
    int filter = 0, pitch = 0;
    for_each_patch(Archetype::Kick, RandomStyle::Clean, 6000, 73, [&](const ParsedPatch& patch) {
        filter += text(patch, "Me1M1Dest") == "Filter";
        pitch += text(patch, "Me1M1Dest") == "Pitch";
    });
    // Patches with neither destination are left out: 3600 filter and 2400 pitch sweeps would give
    // exactly 0.6.
    EXPECT_NEAR(double(filter) / (filter + pitch), 0.6, 0.05);
}

TEST(ModulationTail, SlotsARecipeUsesStayAsTheRecipeWroteThem) {
    // For every concrete style, snares and claps must keep envelope 1 on NoiseFilter as their
    // recipe wrote it, so the tail never overwrites that slot.
    for (RandomStyle style : CONCRETE_STYLES) {
        EXPECT_EQ(sampled(Archetype::Snare, style).texts.at("Me1M1Dest"),
                  std::set<std::string>{"NoiseFilter"});
        EXPECT_EQ(sampled(Archetype::Clap, style).texts.at("Me1M1Dest"),
                  std::set<std::string>{"NoiseFilter"});
    }
    // The FX drone and glitch keep their own LFO 2 even in Chaos.
    int own_lfo2 = 0;
    // Every Chaos FX patch must carry either the recipe's BraidsColor triangle or the tail's S&H
    // on the filter; any other destination fails the else branch.
    for_each_patch(Archetype::FX, RandomStyle::Chaos, 800, 81, [&](const ParsedPatch& patch) {
        const std::string dest = text(patch, "Lfo2M1Dest");
        if (dest == "BraidsColor") {
            ++own_lfo2;
            EXPECT_EQ(text(patch, "Lfo2Wave"), "Tri");
        } else {
            EXPECT_EQ(dest, "Filter");
            EXPECT_EQ(text(patch, "Lfo2Wave"), "S&H");
        }
    });
    // Requiring more than 50 of 800 patches makes sure the recipe branch was actually exercised,
    // not just the tail branch.
    EXPECT_GT(own_lfo2, 50);
}

TEST(ModulationTail, ChaosAlwaysAddsTheSampleAndHoldFilterLfo) {
    for (Archetype archetype : ALL_ARCHETYPES) {
        if (archetype == Archetype::FX) continue;  // two FX recipes bring their own LFO 2
        const PatchSample& chaos = sampled(archetype, RandomStyle::Chaos);
        SCOPED_TRACE(label(archetype, RandomStyle::Chaos));
        // Set equality over 400 patches means no Chaos patch of this archetype wrote any other
        // wave or destination for LFO 2.
        EXPECT_EQ(chaos.texts.at("Lfo2Wave"), std::set<std::string>{"S&H"});
        EXPECT_EQ(chaos.texts.at("Lfo2M1Dest"), std::set<std::string>{"Filter"});
        // The minimum and maximum over all sampled patches bound every rate to [4, 12).
        EXPECT_GE(chaos.numbers.at("Lfo2Rate").min, 4.f);
        EXPECT_LT(chaos.numbers.at("Lfo2Rate").max, 12.f);
    }
}

}  // namespace
}  // namespace varek::test
