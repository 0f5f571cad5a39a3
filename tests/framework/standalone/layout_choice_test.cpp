/*
 * Checks how the audio layout option picks a layout and how the layouts are listed for the user.
 * The option is read as a 1-based decimal index with at most one leading plus. No option picks the
 * first layout. Whitespace, signs other than one plus, trailing text and numbers outside 1 to the
 * count give no choice.
 */
#include "framework/standalone/layout_choice.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

TEST(LayoutChoice, ANumberFromOneToTheCountChoosesThatLayout) {
    const AudioLayout layouts[3] = {
        {"A", 0, 2, "", "", {}, {}}, {"B", 0, 2, "", "", {}, {}}, {"C", 0, 2, "", "", {}, {}}};
    struct Case {
        std::optional<std::string> option;
        std::optional<std::size_t> index;
    };
    // "4294967297" is 2^32 + 1, which would wrap to 1 if held in 32 bits, so it must be refused.
    // Leading zeros, as in "0002", still choose layout 2.
    const Case cases[] = {
        {std::nullopt, 0},
        {"1", 0},
        {"+2", 1},
        {"3", 2},
        {"0", std::nullopt},
        {"4", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"2a", std::nullopt},
        {"++2", std::nullopt},
        {"4294967297", std::nullopt},
        {"0002", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.value_or("(none)"));
        StandaloneConfig config;
        config.audio_layout = c.option;
        EXPECT_EQ(chosen_layout_index(config, layouts), c.index);
    }
}

TEST(LayoutChoice, TheListingCountsChannelsAndNamesUnnamedStereoLayouts) {
    constexpr AuxPort sidechains[] = {{2, "Side A"}, {2, "Side B"}};
    constexpr AuxPort outs[] = {{2, "Out 1"}};
    const AudioLayout layouts[] = {
        {"Mono In", 1, 2, "In", "Main", {}, outs},
        {"", 2, 2, "", "", sidechains, {}},
        {"", 0, 2, "", "", {}, {}},
        {"", 0, 1, "", "", {}, {}},
    };
    // Channel words are singular only for a count of 1. An unnamed layout is called Stereo with 2
    // outputs and Mono with 1. Sidechain counts appear only when present and count ports rather
    // than channels. The last line has no newline.
    EXPECT_EQ(audio_layout_listing(layouts),
              "The available audio layouts are:\n"
              "1: Mono In (1 input channel, 2 output channels, 1 sidechain outputs)\n"
              "2: Stereo (2 input channels, 2 output channels, 2 sidechain inputs)\n"
              "3: Stereo (0 input channels, 2 output channels)\n"
              "4: Mono (0 input channels, 1 output channel)");
}

}  // namespace
}  // namespace varek
