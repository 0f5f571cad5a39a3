// The channel panel drawn headless inside the whole editor's state: the
// oscillator column's stepper, groups and selectors as a user reaches them,
// the spectrogram's history, and the routing view.

#include "editor/channel/channel_panel.h"

#include <gtest/gtest.h>

#include "editor/channel/osc_section.h"
#include "editor/channel/spectrogram_section.h"
#include "params/channel_enums.h"
#include "support/abandon.h"
#include "support/editor/channel_panel_fixture.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::ParamSetterCall;

using PanelFixture = test::ChannelPanelFixture;

// Oscillator 1 shows "Attack" and "SubBypass"; oscillator 2's view shows "Osc2 Atk" and its enable
// switch.
TEST(OscillatorSection, ForwardShowsOscillatorTwoInTheSameFrameAndEachLayerRemembersItsOwn) {
    PanelFixture p;
    p.frame();
    EXPECT_TRUE(p.shown("Attack"));
    EXPECT_FALSE(p.shown("ON##osc2_enable"));
    EXPECT_TRUE(p.shown("SubBypass"));

    // The click's own frame already draws oscillator 2's rows.
    p.click("▶##osc_view_forward");
    EXPECT_TRUE(p.shown("ON##osc2_enable"));
    EXPECT_TRUE(p.shown("Osc2 Atk"));
    EXPECT_FALSE(p.shown("Attack"));
    EXPECT_FALSE(p.shown("SubBypass"));
    EXPECT_TRUE(p.shown("Sub"));  // oscillator 1's sub level, the only one
    // The view choice is stored in GuiMemory under a key built from the channel and the layer
    // flag, so other channels and layer B keep the first view.
    EXPECT_EQ(p.h.memory().get(osc_view_id(0, false), 0u), 1u);

    // Another channel, and layer B, show their own choice.
    p.channel = 1;
    p.frame();
    EXPECT_TRUE(p.shown("Attack"));
    p.channel = 0;
    p.layer_b = true;
    p.frame();
    EXPECT_TRUE(p.shown("Attack"));
    p.layer_b = false;
    p.frame();
    EXPECT_TRUE(p.shown("Osc2 Atk"));

    p.click("◀##osc_view_back");
    EXPECT_TRUE(p.shown("Attack"));
}

TEST(OscillatorSection, TheOnSwitchWritesOscillatorTwosEnableOnce) {
    PanelFixture p;
    p.frame();
    p.click("▶##osc_view_forward");
    p.h.setter().clear();
    p.click("ON##osc2_enable");
    // A single click must give exactly one setter call, setting the normalized value to 1.
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_EQ(p.h.setter().calls[0].param, &p.layer().osc2.enable);
    EXPECT_EQ(p.h.setter().calls[0].normalized, 1.f);
    EXPECT_TRUE(p.layer().osc2.enable.value());
}

TEST(OscillatorSection, DisabledGroupsShowTheirKnobsButADragWritesNothing) {
    PanelFixture p;
    p.layer().osc.synthesis_type.set_value(SynthType::Wave);
    p.frame();
    // With the Wave type, the FM, macro, granular and cluster groups are disabled, while pitch
    // modulation stays enabled.
    EXPECT_FALSE(p.widget("FM Ratio").enabled);
    EXPECT_FALSE(p.widget("Timbre").enabled);
    EXPECT_FALSE(p.widget("Grain Size").enabled);
    EXPECT_FALSE(p.widget("Cluster Spr").enabled);
    EXPECT_TRUE(p.widget("Pitch Mod Amt").enabled);
    p.h.setter().clear();
    // Disabled knobs are still drawn, but a drag on one must reach the setter not even with a
    // Begin.
    p.drag("FM Ratio");
    EXPECT_TRUE(p.h.setter().calls.empty());

    p.layer().osc.synthesis_type.set_value(SynthType::Fm);
    p.frame();
    EXPECT_TRUE(p.widget("FM Ratio").enabled);
    const float before = p.layer().osc.fm_ratio.normalized_value();
    p.drag("FM Ratio");
    const auto calls = p.h.setter().calls_for(p.layer().osc.fm_ratio);
    // A drag is recorded as Begin, at least one Set, and then End, so the value under test is the
    // last Set.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, ParamSetterCall::Kind::Begin);
    EXPECT_EQ(calls[1].kind, ParamSetterCall::Kind::Set);
    EXPECT_EQ(calls.back().kind, ParamSetterCall::Kind::End);
    // The rotary knob's rate: 30 points up raise it by 0.09.
    EXPECT_NEAR(calls[calls.size() - 2].normalized, before + 0.09f, 1e-5f);
}

TEST(OscillatorSelectors, PickingABasicWaveOnAMacroModelLeavesForTheWaveType) {
    PanelFixture p;
    OscParams& osc = p.layer().osc;
    osc.synthesis_type.set_value(SynthType::Braids);
    osc.braids_wave.set_index(13);  // Swarm
    p.frame();
    EXPECT_EQ(p.widget("##wave_unified_0_0_0").text, "Swarm");
    EXPECT_EQ(p.widget("Wave##synth_type").text, "Wave");

    p.click("##wave_unified_0_0_0");
    p.click("Square");
    // Square is index 2 of the basic waves, and choosing it moves the type from Braids to Wave.
    EXPECT_EQ(osc.wave.index(), 2);
    EXPECT_EQ(osc.synthesis_type.value<SynthType>(), SynthType::Wave);
    EXPECT_EQ(p.widget("Wave##synth_type").text, "Wave");
}

TEST(OscillatorSelectors, PickingAModelOnFmEntersTheMacroTypeAndSwapsTheEnabledGroups) {
    PanelFixture p;
    OscParams& osc = p.layer().osc;
    osc.synthesis_type.set_value(SynthType::Fm);
    p.frame();
    EXPECT_TRUE(p.widget("FM Ratio").enabled);
    p.click("##wave_unified_0_0_0");
    p.click("Vowel");
    // Vowel is macro model 21. The enabled groups follow the new type only on the next frame,
    // which is why frame() comes before the checks.
    EXPECT_EQ(osc.braids_wave.index(), 21);
    EXPECT_EQ(osc.synthesis_type.value<SynthType>(), SynthType::Braids);
    p.frame();
    EXPECT_FALSE(p.widget("FM Ratio").enabled);
    EXPECT_TRUE(p.widget("Timbre").enabled);
}

TEST(OscillatorSelectors, TypeButtonClusterCountAndPitchModCycleByClicks) {
    PanelFixture p;
    OscParams& osc = p.layer().osc;
    osc.synthesis_type.set_value(SynthType::Cluster);
    osc.cluster_count.set_plain_value(6.f);
    osc.pitch_mod_mode.set_value(PitchModMode::Random);
    p.frame();
    // Each cycling button steps on a click: cluster count 6 wraps to 2, Random goes to Decay, and
    // Cluster goes to Granular.
    p.click("6##cluster_count");
    EXPECT_EQ(osc.cluster_count.value(), 2);
    p.click("Random##pitch_mod_mode");
    EXPECT_EQ(osc.pitch_mod_mode.value<PitchModMode>(), PitchModMode::Decay);
    p.click("Cluster##synth_type");
    EXPECT_EQ(osc.synthesis_type.value<SynthType>(), SynthType::Granular);
    // None of these clicks records a Begin gesture.
    EXPECT_EQ(p.h.setter().count(ParamSetterCall::Kind::Begin), 0u);
}

TEST(Spectrogram, EachChannelKeepsItsOwnRowsAndTheColumnAsksForFrames) {
    PanelFixture p;
    // Every word of channel 0's spectrum is set with all bits, and the newest history row reads 1
    // at cell 15.
    for (auto& word : p.h.state().live_meters->spectrum[0]) word.store(0xFFFFFFFFu);
    const int repaints = p.h.shell().repaint_requests;
    p.frame(5);
    // Each frame with a spectrogram asks for one repaint, so five frames give five requests and
    // five rows.
    EXPECT_EQ(p.h.shell().repaint_requests, repaints + 5);
    const auto* zero = p.h.memory().find<SpectrogramHistory>(spectrogram_history_id(0));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->size(), 5u);
    EXPECT_EQ(zero->row(0)[15], 1.f);

    const WidgetRecord& picture = p.widget("spectrogram");
    const float height = picture.max.y - picture.min.y;
    EXPECT_GE(height, 80.f);
    EXPECT_LE(height, 220.f);

    // Each frame tells the engine whose spectrum it showed.
    const ChannelMeters& meters = *p.h.state().live_meters;
    const std::uint32_t zero_views = meters.spectrum_views[0].load();
    EXPECT_GE(zero_views, 5u);
    // Only the channel on screen adds to its view counter; channel 3 stays at 0 until it is shown.
    EXPECT_EQ(meters.spectrum_views[3].load(), 0u);

    p.channel = 3;
    p.frame(2);
    // Channel 3 gets its own history of two rows, while channel 0's rows and view count stay
    // frozen until it is shown again.
    EXPECT_EQ(p.h.memory().find<SpectrogramHistory>(spectrogram_history_id(3))->size(), 2u);
    EXPECT_EQ(zero->size(), 5u);
    EXPECT_EQ(meters.spectrum_views[0].load(), zero_views);
    EXPECT_GE(meters.spectrum_views[3].load(), 2u);
    p.channel = 0;
    p.frame();
    EXPECT_EQ(zero->size(), 6u);
}

TEST(Spectrogram, AFullWaterfallOfUnchangedLevelsStandsStillUntilTheLevelsMove) {
    PanelFixture p;
    ChannelMeters& meters = *p.h.state().live_meters;
    auto repaints_over = [&](int frames) {
        const int before = p.h.shell().repaint_requests;
        p.frame(frames);
        return p.h.shell().repaint_requests - before;
    };
    // A silent channel draws no cell: its picture stands still at once.
    EXPECT_LE(repaints_over(2), 1);
    EXPECT_EQ(repaints_over(3), 0);
    EXPECT_FALSE(p.h.editor().animating());

    // Steady levels scroll down until they fill the picture, then stand still.
    meters.spectrum[0][2].store(0x00C00000u);
    EXPECT_TRUE(p.h.editor().animating()) << "new levels bring a frame";
    const auto* history = p.h.memory().find<SpectrogramHistory>(spectrogram_history_id(0));
    const WidgetRecord& picture = p.widget("spectrogram");
    const std::size_t rows = spectrogram_rows_for(picture.max.y - picture.min.y);
    ASSERT_GT(rows, 10u);
    // Each frame until the picture's rows fill asks for a repaint. Once the history holds that
    // many rows, the unchanged levels ask for nothing more.
    EXPECT_EQ(repaints_over(int(rows) - 1), int(rows) - 1);
    ASSERT_EQ(history->size(), rows);
    EXPECT_EQ(repaints_over(3), 0);
    EXPECT_FALSE(p.h.editor().animating());

    // Back to silence: the loud rows scroll out, and the frame that pushes
    // the last one out asks for no next frame.
    meters.spectrum[0][2].store(0u);
    EXPECT_TRUE(p.h.editor().animating());
    // Pushing out all the loud rows takes one frame per row, but the frame that removes the last
    // one asks for no repaint, giving one request fewer.
    EXPECT_EQ(repaints_over(int(rows)), int(rows) - 1);
    EXPECT_EQ(repaints_over(3), 0);
}

TEST(ChannelPanel, AnAbandonedPatternLockStillDrawsEveryColumn) {
    PanelFixture p;
    // Abandoning the pattern lock must not stop the oscillator column or the spectrogram from
    // being drawn.
    test::abandon(*p.h.state().patterns);
    p.frame();
    EXPECT_TRUE(p.shown("Attack"));
    EXPECT_TRUE(p.shown("spectrogram"));
}

TEST(ChannelPanel, TheRoutingViewReplacesTheChannelEditorWhileTheBridgeAsks) {
    PanelFixture p;
    ASSERT_TRUE(p.h.state().kalidraw);
    p.h.state().kalidraw->send(bridge_request::ShowPanel{0});
    // The bridge reports visibility on its own schedule, so the test waits for the status before
    // drawing the frame.
    ASSERT_TRUE(test::wait_until([&] { return p.h.state().kalidraw->latest_status().visible; }));
    p.frame();
    EXPECT_TRUE(p.shown("Back##routing_view"));
    EXPECT_FALSE(p.shown("Attack"));
    EXPECT_FALSE(p.shown("spectrogram"));

    p.click("Back##routing_view");
    // The click only asks the bridge to hide the view, so the test waits for the status to change
    // before the next frame.
    ASSERT_TRUE(test::wait_until([&] { return !p.h.state().kalidraw->latest_status().visible; }));
    // The first frame that sees the panel hidden draws the channel editor.
    p.frame();
    EXPECT_TRUE(p.shown("Attack"));
}

}  // namespace
}  // namespace varek
