// The mix and effects page drawn headless: the tab kept per channel and
// layer, the Freeze switches, the drop-downs that write only a change, and
// which controls follow the edited layer and which the channel.

#include "editor/channel/mix_fx_page.h"

#include <gtest/gtest.h>

#include "editor/channel/channel_frame_values.h"
#include "editor/channel/eq_row_fit.h"
#include "editor/channel/fx_tabs.h"
#include "editor/panel_layout.h"
#include "editor/zoom.h"
#include "support/editor/editor_harness.h"
#include "widgets/knob_ring.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::ParamSetterCall;

// How far a knob's ring reaches past the knob: its 2-point stroke runs 3
// points out.
constexpr float KNOB_RING_REACH = KNOB_RING_GAP + 1.f;

struct PageFixture {
    EditorHarness h;
    std::size_t channel = 0;
    bool layer_b = false;
    ModRingContext rings;

    PageFixture() {
        h.memory().clear();
        frame();
    }

    ChannelParams& channel_params() { return h.state().params->channels[channel]; }
    VoiceLayerParams& layer() { return layer_b ? channel_params().layer_b : channel_params().layer_a; }
    // 0: the page alone; otherwise the page in its framed column that wide.
    float column_width = 0.f;
    std::function<void(EditorContext&)> body() {
        return [this](EditorContext& ui) {
            rings.layer = &layer();
            const MixFxInputs in{
                channel, layer_b, layer(), h.setter(), rings, channel_params(), *h.state().live_meters};
            if (column_width > 0.f) {
                mix_fx_panel(ui, column_width, in);
            } else {
                mix_fx_page(ui, in);
            }
        };
    }
    void frame() { h.panel_frame(body()); }
    void click(std::string_view label) { h.gui().click(label, h.panel_body(body())); }
    bool shown(std::string_view label) { return h.gui().widgets().find(label) != nullptr; }
    const WidgetRecord& widget(std::string_view label) { return h.gui().widget(label); }
    std::uint8_t tab() { return stored_fx_tab(h.memory(), channel, layer_b); }
    // Opens the drop-down `combo` and picks `item` in it.
    void pick(std::string_view combo, std::string_view item) {
        click(combo);
        frame();
        click(item);
    }
};

TEST(MixFxPage, EachChannelAndLayerKeepsItsOwnTabAndAClickShowsThePageAtOnce) {
    PageFixture p;
    p.frame();
    EXPECT_EQ(p.tab(), 0);  // Delay first
    EXPECT_TRUE(p.shown("Dly Send"));

    p.channel = 3;
    p.click("Spectral##fx_tab");
    EXPECT_TRUE(p.shown("Spectral Gate"));  // in the very frame of the click
    EXPECT_FALSE(p.shown("Dly Send"));
    p.layer_b = true;
    p.frame();
    EXPECT_TRUE(p.shown("Dly Send"));  // layer B starts on Delay too
    p.click("EQ##fx_tab");
    EXPECT_TRUE(p.shown("EQ Low"));

    p.layer_b = false;
    p.frame();
    EXPECT_TRUE(p.shown("Spectral Gate"));
    p.layer_b = true;
    p.frame();
    EXPECT_TRUE(p.shown("EQ Mid F"));
    EXPECT_EQ(p.tab(), std::uint8_t(FxTab::Eq));
    p.channel = 0;
    p.frame();
    EXPECT_TRUE(p.shown("Dly Send"));

    // A page byte that no button writes leaves the content empty; the rest stays.
    p.h.memory().set(fx_tab_id(0, true), std::uint8_t(11));
    p.frame();
    EXPECT_FALSE(p.shown("Dly Send"));
    EXPECT_TRUE(p.shown("Cutoff"));
    EXPECT_TRUE(p.shown("Level"));
}

TEST(MixFxPage, FreezeWritesOnePlainSetEachWay) {
    for (const char* tab : {"Reverb##fx_tab", "Spectral##fx_tab"}) {
        PageFixture p;
        p.click(tab);
        BoolParam& freeze = std::string_view(tab).starts_with("Reverb") ? p.layer().fx.reverb_freeze
                                                                        : p.layer().fx.spectral_freeze;
        p.h.setter().clear();
        p.click("Freeze");
        ASSERT_EQ(p.h.setter().calls.size(), 1u) << tab;
        EXPECT_EQ(p.h.setter().calls[0].kind, ParamSetterCall::Kind::Set);
        EXPECT_EQ(p.h.setter().calls[0].param, &freeze);
        EXPECT_FLOAT_EQ(p.h.setter().calls[0].normalized, 1.f);
        p.click("Freeze");
        ASSERT_EQ(p.h.setter().calls.size(), 2u);
        EXPECT_FLOAT_EQ(p.h.setter().calls[1].normalized, 0.f);
    }
}

TEST(MixFxPage, DropDownsWriteOnlyAChangedPick) {
    PageFixture p;
    p.click("Distortion##fx_tab");
    p.h.setter().clear();
    p.pick("##dist_algo_0_0", "ArcTan");
    EXPECT_TRUE(p.h.setter().calls.empty());
    p.pick("##dist_algo_0_0", "Tube");
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_EQ(p.layer().fx.distort_algo.index(), 2);
    p.frame();
    EXPECT_EQ(p.widget("##dist_algo_0_0").text, "Tube");

    p.click("Dynamics##fx_tab");
    p.h.setter().clear();
    EXPECT_EQ(p.widget("##sc_source_0").text, "Off");
    p.pick("##sc_source_0", "Ch 3");
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_EQ(p.channel_params().sc_source.index(), 3);
    p.frame();
    EXPECT_EQ(p.widget("##sc_source_0").text, "Ch3");
    EXPECT_EQ(p.widget("##hat_mode_0_0").text, "Hat: Normal");
}

TEST(MixFxPage, ChannelControlsShowTheSameOnBothLayersAndLayerControlsTheirOwn) {
    PageFixture p;
    p.channel_params().choke_group.set_plain_value(4.f);        // D
    p.channel_params().filter_drive_type.set_plain_value(2.f);  // Asym
    p.channel_params().layer_a.filter.cutoff.set_plain_value(500.f);
    p.channel_params().layer_b.filter.cutoff.set_plain_value(5000.f);
    p.frame();
    const std::string cutoff_a = p.widget("Cutoff").text;

    p.layer_b = true;
    p.frame();
    EXPECT_TRUE(p.shown("##voice_mode_0"));  // one per channel, shared by its layers
    EXPECT_TRUE(p.shown("##voice_model_0"));
    EXPECT_TRUE(p.shown("D##choke_group"));
    EXPECT_TRUE(p.shown("Asym##drive_type"));
    EXPECT_NE(p.widget("Cutoff").text, cutoff_a);

    // Clicked on layer B, the choke and drive type change for layer A too.
    p.h.setter().clear();
    p.click("D##choke_group");
    p.click("Asym##drive_type");
    ASSERT_EQ(p.h.setter().calls.size(), 2u);
    EXPECT_EQ(p.h.setter().count(ParamSetterCall::Kind::Begin), 0u);
    p.layer_b = false;
    p.frame();
    EXPECT_TRUE(p.shown("Off##choke_group"));
    EXPECT_TRUE(p.shown("Tanh##drive_type"));
    EXPECT_EQ(p.widget("Cutoff").text, cutoff_a);
}

TEST(MixFxPage, SelectableLabelsAndButtonsWriteTheirValue) {
    PageFixture p;
    p.click("Reverb##fx_tab");
    p.layer().fx.reverb_mode.set_plain_value(1.f);
    p.frame();
    p.h.setter().clear();
    p.click("Hall##reverb_mode");  // already selected: written again
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_FLOAT_EQ(p.h.setter().calls[0].normalized, 1.f);

    p.click("Ring Mod##fx_tab");
    p.h.setter().clear();
    p.click("Saw##ring_wave");
    EXPECT_EQ(p.layer().fx.ring_mod_wave.index(), 3);

    p.click("Dynamics##fx_tab");
    p.h.setter().clear();
    p.click("Ring##osc_ring_mod");
    p.click("Ring##osc_ring_mod");
    ASSERT_EQ(p.h.setter().calls.size(), 2u);
    EXPECT_FLOAT_EQ(p.h.setter().calls[0].normalized, 1.f);
    EXPECT_FLOAT_EQ(p.h.setter().calls[1].normalized, 0.f);

    p.click("Chorus##fx_tab");
    p.h.setter().clear();
    p.click("Bass##chorus_bass");
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_TRUE(p.layer().fx.chorus_bass_mode.value());
}

TEST(MixFxPage, AnItemIsCentredInItsColumnOrStartsAtItsLeftWhenWider) {
    struct Case {
        float column, item, offset;
    };
    for (const Case c : {Case{220.f, 180.f, 20.f}, Case{220.f, 220.f, 0.f}, Case{219.8f, 224.f, 0.f}})
        EXPECT_FLOAT_EQ(centred_offset(c.column, c.item), c.offset) << c.item;
}

// In the column the design window gives it, every page's picture stands
// centred inside the frame (the EQ's 224 points narrowed to the column),
// and so do the Freeze boxes and the filter frame; the rows start at the
// column's left edge.
TEST(MixFxPage, PicturesStandCentredInsideTheColumnAtTheDesignSize) {
    PageFixture p;
    const PanelLayout layout = panel_layout(DESIGN_WIDTH, DESIGN_HEIGHT);
    p.column_width = channel_column_width(layout.central.width, 8.f);
    p.frame();
    const float left = p.widget("Delay##fx_tab").min.x;
    const float right = left + p.column_width - 16.f;
    auto expect_centred = [&](const WidgetRecord& item, std::string_view what) {
        EXPECT_GE(item.min.x, left - 0.01f) << what;
        EXPECT_LE(item.max.x, right + 0.01f) << what;
        EXPECT_NEAR(item.min.x - left, right - item.max.x, 1.f) << what;
    };
    for (std::string_view tab : FX_TAB_LABELS) {
        const std::string button = std::string(tab) + "##fx_tab";
        p.click(button);
        p.frame();
        expect_centred(p.widget("picture_box"), tab);
    }
    EXPECT_NEAR(p.widget("picture_box").max.y - p.widget("picture_box").min.y, 76.f, 0.01f);  // Spectral
    expect_centred(p.widget("Freeze"), "Spectral Freeze");
    p.click("EQ##fx_tab");
    p.frame();
    EXPECT_NEAR(p.widget("picture_box").max.x - p.widget("picture_box").min.x, right - left, 1.f);
    EXPECT_NEAR(p.widget("picture_box").max.y - p.widget("picture_box").min.y, 80.f, 0.01f);
    EXPECT_FLOAT_EQ(p.widget("EQ Low F").min.x, left);  // a row
    // The filter frame is centred too: its widest row, the two drop-downs,
    // is as far from the column's left as from its right.
    const float filter_left = p.widget("##voice_mode_0").min.x;
    const float filter_right = p.widget("##voice_model_0").max.x;
    EXPECT_GT(filter_left, left + 6.f);
    EXPECT_NEAR(filter_left - left, right - filter_right, 2.f);  // whole points
}

// Every EQ knob with its ring stays inside the Mix/FX frame: in the
// narrowest column (a small window), at the design size (where the
// 28-point row is a few points too wide) and in a wide column, where the
// row keeps its 28-point knobs and its 2- and 6-point gaps.
TEST(MixFxPage, TheEqKnobsAndTheirRingsStayInsideTheFrameAtEveryColumnWidth) {
    const char* knobs[] = {"EQ Low F", "EQ Low", "EQ Mid F", "EQ Mid", "EQ High F", "EQ High"};
    const PanelLayout design = panel_layout(DESIGN_WIDTH, DESIGN_HEIGHT);
    const float narrowest = channel_column_width(0.f, 8.f);
    for (const float width : {narrowest, channel_column_width(design.central.width, 8.f), 300.f}) {
        SCOPED_TRACE(width);
        PageFixture p;
        p.column_width = width;
        p.frame();
        p.click("EQ##fx_tab");
        p.frame();
        // The frame: its stroke 1 point wide at both edges, 8 points of
        // margin inside it, where the rows start.
        const float frame_left = p.widget("Delay##fx_tab").min.x - 8.f;
        const float frame_right = frame_left + width;
        float last_right = frame_left;
        for (const char* name : knobs) {
            const WidgetRecord& knob = p.widget(name);
            EXPECT_GE(knob.min.x - KNOB_RING_REACH, frame_left + 1.f) << name;
            EXPECT_LE(knob.max.x + KNOB_RING_REACH, frame_right - 1.f) << name;
            // No ring runs into its neighbour's.
            EXPECT_GE(knob.min.x - KNOB_RING_REACH, last_right - 0.01f) << name;
            last_right = knob.max.x + KNOB_RING_REACH;
            EXPECT_GE(knob.max.x - knob.min.x, EQ_KNOB_MIN_DIAMETER) << name;
        }
        if (width == 300.f) {
            std::vector<float> lefts;
            for (const char* name : knobs) lefts.push_back(p.widget(name).min.x - p.widget(knobs[0]).min.x);
            EXPECT_EQ(lefts, (std::vector<float>{0, 38, 80, 118, 160, 198}));  // 28 + 8 + 2, 28 + 8 + 6
        }
    }
}

}  // namespace
}  // namespace varek
