// The mix and effects page's value texts and selector rules as plain
// functions: the EQ captions, the pictures' numbers, the choke and drive
// cycles and the sidechain drop-down's texts.

#include <gtest/gtest.h>

#include "editor/channel/fx_captions.h"
#include "editor/channel/fx_control_edits.h"
#include "params/channel_params.h"
#include "support/editor/recording_param_setter.h"

namespace varek {
namespace {

// Checks the mix and effects page's caption and selector helpers as plain functions, with no
// window or painter involved. Each caption function is tried on both sides of the value where its
// unit or rounding changes. The choke and drive cycles are tried with values outside their range.
// The click and pick helpers are checked through a recording setter that counts every write they
// make.
TEST(FxCaptions, ValueTextsRoundAtTheirUnitsEdges) {
    struct Case {
        std::string (*caption)(float);
        float value;
        const char* text;
    };
    // The pairs sit on either side of an edge. 999.6 rounds to 1000 and stays in Hz, while exactly
    // 1000 switches to the k form. A gain below 0.2 in size prints as a flat 0 dB, on either sign.
    const Case cases[] = {
        {eq_freq_caption, 1000.f, "1.0k"},
        {eq_freq_caption, 999.6f, "1000Hz"},
        {eq_freq_caption, 2500.f, "2.5k"},
        {eq_freq_caption, 250.f, "250Hz"},
        {eq_gain_caption, 0.19f, " 0dB"},
        {eq_gain_caption, -0.19f, " 0dB"},
        {eq_gain_caption, 0.2f, "+0.2"},
        {eq_gain_caption, -0.2f, "-0.2"},
        {eq_gain_caption, -6.f, "-6.0"},
        {eq_gain_caption, 3.46f, "+3.5"},
        {delay_time_caption, 1000.f, "1.00s"},
        {delay_time_caption, 999.6f, "1000ms"},
        {delay_time_caption, 250.f, "250ms"},
        {carrier_frequency_caption, 1500.f, "1.5kHz"},
        {carrier_frequency_caption, 950.f, "950Hz"},
        {sideband_caption, 700.f, "700"},
        {sideband_caption, 2300.f, "2k"},
        {stereo_phase_caption, 0.5f, "\u27FA90\u00B0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.caption(c.value), c.text) << c.value;
}

TEST(FxSelectorRules, ChokeAndDriveCycleAndUnknownValuesReadAsTheFirst) {
    // Each pair is a starting value and the expected next value. Choke 7 and drive 5 lie outside
    // their cycles and step as if they were 0, giving 1.
    const int choke_next[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {7, 1}};
    for (const auto& [from, to] : choke_next) EXPECT_EQ(next_choke_group(from), to) << from;
    const int drive_next[][2] = {{0, 1}, {1, 2}, {2, 0}, {5, 1}};
    for (const auto& [from, to] : drive_next) EXPECT_EQ(next_drive_type(from), to) << from;

    // (9, 9) falls back to choice 0, while (4, 5) keeps 4.
    EXPECT_EQ(shown_choice(9, 9), 0);
    EXPECT_EQ(shown_choice(4, 5), 4);
    EXPECT_EQ(sidechain_closed_text(9), "Off");
    EXPECT_EQ(sidechain_closed_text(3), "Ch3");
    EXPECT_EQ(sidechain_item_text(3), "Ch 3");
    EXPECT_EQ(sidechain_item_text(0), "Off");
}

TEST(FxSelectorRules, ClicksWriteOnePlainSetOfTheNextValue) {
    ChannelParams channel;
    test::RecordingParamSetter setter;
    // Each parameter starts at the last value of its cycle, so the click wraps. Exactly one Set
    // per click is expected, and both parameters read index 0 afterwards.
    channel.choke_group.set_plain_value(4.f);  // D
    click_choke_group(channel, setter);
    channel.filter_drive_type.set_plain_value(2.f);  // Asym
    click_drive_type(channel, setter);
    ASSERT_EQ(setter.calls.size(), 2u);
    EXPECT_EQ(setter.count(test::ParamSetterCall::Kind::Set), 2u);
    EXPECT_EQ(channel.choke_group.index(), 0);        // Off
    EXPECT_EQ(channel.filter_drive_type.index(), 0);  // Tanh

    // A drop-down writes only a pick that differs from what it showed.
    setter.clear();
    // The last two arguments are what the drop-down showed and what was picked. Equal values must
    // produce no call at all. Picking 3 writes the normalized form of plain 3, so the setter sees
    // normalized values, not plain ones.
    pick_if_changed(channel.sc_source, setter, 0, 0);
    EXPECT_TRUE(setter.calls.empty());
    pick_if_changed(channel.sc_source, setter, 0, 3);
    ASSERT_EQ(setter.calls.size(), 1u);
    EXPECT_FLOAT_EQ(setter.calls[0].normalized, channel.sc_source.normalized_for_plain(3.f));
}

}  // namespace
}  // namespace varek
