/*
 * Tests the kit a new instance starts with. draw_kit_archetypes fixes channels 1 to 6 and picks
 * the last two with one or two coin draws. build_initial_kit then draws one patch per channel from
 * the same generator. It makes each patch that channel's values and defaults, and leaves layer B
 * at its defaults.
 */
#include "plugin/initial_kit.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "patch/channel_params_from_patch.h"
#include "plugin/param_values.h"
#include "randomizer/patch_randomizer.h"

namespace varek {
namespace {

// With 4000 seeds, a share of 0.25 has a standard deviation of about sqrt(0.25 × 0.75 / 4000) ≈
// 0.0068. A share of 0.5 has about 0.0079, so the 0.03 tolerance is close to four deviations.
constexpr int SEEDS = 4000;

TEST(InitialKit, ChannelsOneToSixAreFixedAndTheLastTwoFollowTheCoins) {
    std::map<std::pair<Archetype, Archetype>, int> endings;
    for (int seed = 0; seed < SEEDS; ++seed) {
        PatchRng rng(std::uint64_t(seed) * 7919 + 1);
        const KitArchetypes kit = draw_kit_archetypes(rng);
        // The last two entries are copied from the kit itself, so this comparison checks only
        // channels 1 to 6.
        const KitArchetypes fixed_part = {
            Archetype::Kick, Archetype::Snare,      Archetype::HiHat, Archetype::Clap,
            Archetype::Tom,  Archetype::Percussion, kit[6],           kit[7]};
        ASSERT_EQ(kit, fixed_part) << seed;
        ++endings[{kit[6], kit[7]}];
    }
    // Only three endings: never two basses, never a cymbal on channel 8.
    ASSERT_EQ(endings.size(), 3u);
    const auto share = [&](Archetype seven, Archetype eight) {
        return endings[{seven, eight}] / double(SEEDS);
    };
    // These shares fit a first coin that puts Bass on channel 7 with FX on 8, or else Cymbal on 7
    // and a second coin choosing channel 8.
    EXPECT_NEAR(share(Archetype::Bass, Archetype::FX), 0.5, 0.03);
    EXPECT_NEAR(share(Archetype::Cymbal, Archetype::Bass), 0.25, 0.03);
    EXPECT_NEAR(share(Archetype::Cymbal, Archetype::FX), 0.25, 0.03);
}

TEST(InitialKit, ABassOnChannelSevenTakesOneDrawACymbalTwo) {
    int one_draw = 0;
    int two_draws = 0;
    for (int seed = 0; seed < 200; ++seed) {
        PatchRng rng(seed);
        PatchRng twin(seed);
        const KitArchetypes kit = draw_kit_archetypes(rng);
        const int draws = kit[6] == Archetype::Bass ? 1 : 2;
        for (int i = 0; i < draws; ++i) twin.next_u64();
        // The twin skips one or two draws. Matching next values prove that draw_kit_archetypes
        // used exactly that many.
        EXPECT_EQ(rng.next_u64(), twin.next_u64()) << seed;
        // Both counts must be reached, so that both branches of the draw count are exercised.
        ++(draws == 1 ? one_draw : two_draws);
    }
    EXPECT_GT(one_draw, 0);
    EXPECT_GT(two_draws, 0);
}

TEST(InitialKit, EachChannelPlaysItsPatchAndResetsToIt) {
    constexpr std::uint64_t SEED = 20240601;
    auto params = build_params_default();
    PatchRng rng(SEED);
    build_initial_kit(*params, rng);

    // The same draws again, one patch per channel.
    PatchRng twin(SEED);
    // The draw order is the archetypes first, then one generate_patch per channel in channel
    // order, all from one generator.
    const KitArchetypes archetypes = draw_kit_archetypes(twin);
    const ChannelParams defaults = default_channel_params();
    for (std::size_t c = 0; c < params->channels.size(); ++c) {
        const ParsedPatch patch = generate_patch(archetypes[c], RandomStyle::Random, twin);
        ChannelParams& channel = params->channels[c];
        EXPECT_EQ(channel.archetype.index(), int(archetypes[c])) << "channel " << c + 1;
        EXPECT_EQ(test::values_and_defaults(channel),
                  test::values_and_defaults(channel_params_from_patch(patch)))
            << "channel " << c + 1;
        // The patch's own numbers, as the layer plays them.
        if (const auto decay = patch.params.find("OscDcy"); decay != patch.params.end()) {
            // OscDcy is optional in a patch, and the layer clamps each patch number into its
            // parameter's range.
            EXPECT_EQ(channel.layer_a.osc.decay.value(),
                      channel.layer_a.osc.decay.range().clamp(decay->second));
        }
        // at() requires every patch to carry FilFreq; a missing key would throw.
        EXPECT_EQ(channel.layer_a.filter.cutoff.value(),
                  channel.layer_a.filter.cutoff.range().clamp(patch.params.at("FilFreq")));
        // Layer B is untouched.
        EXPECT_EQ(test::values_and_defaults(channel.layer_b), test::values_and_defaults(defaults.layer_b))
            << "channel " << c + 1;
        // A host's reset to default keeps the kit's sound.
        const auto before = test::values_and_defaults(channel);
        // The kit's values were made the defaults, so resetting every parameter must leave each
        // channel as it was.
        for_each_param(channel, [](Param& p) { p.reset_to_default(); });
        EXPECT_EQ(test::values_and_defaults(channel), before) << "channel " << c + 1;
    }
}

}  // namespace
}  // namespace varek
