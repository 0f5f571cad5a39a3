// The noise and source column: its rules as plain functions, the overview
// strip's picture, and the column drawn headless in the channel panel as a
// user reaches it (stepper, type, envelope mode, the sample row's buttons,
// the slice button and the strip).

#include "editor/channel/noise_source_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/channel/channel_panel.h"
#include "editor/channel/noise_source_rules.h"
#include "editor/channel/overview_strip.h"
#include "support/editor/channel_panel_fixture.h"
#include "support/editor/recording_painter.h"

namespace varek {
namespace {

using test::ParamSetterCall;

// Out-of-range types, 9 and -1, fall back to the Envelope section and the "White" label, like type
// 0.
TEST(NoiseSourceRules, TheTypeChoosesTheSectionAndTheComboNamesIt) {
    struct Case {
        int type;
        NoiseSection section;
        const char* label;
    } cases[] = {
        {0, NoiseSection::Envelope, "White"},       {2, NoiseSection::Envelope, "Brown"},
        {3, NoiseSection::MetalColumn, "Metallic"}, {4, NoiseSection::Envelope, "Velvet"},
        {5, NoiseSection::SampleColumn, "Sample"},  {6, NoiseSection::Karplus, "KarplusStrong"},
        {9, NoiseSection::Envelope, "White"},       {-1, NoiseSection::Envelope, "White"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(noise_section(c.type), c.section);
        EXPECT_EQ(noise_type_label(c.type), c.label);
    }
}

// Unknown mode 7 is labelled "Exp" and steps to 1, "Linear", as mode 0 does.
TEST(NoiseSourceRules, TheEnvelopeButtonCyclesExpLinearModAndAnUnknownModeGoesToLinear) {
    struct Case {
        int mode;
        const char* label;
        int next;
    } cases[] = {{0, "Exp", 1}, {1, "Linear", 2}, {2, "Mod", 0}, {7, "Exp", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(noise_env_mode_label(c.mode), c.label);
        EXPECT_EQ(next_noise_env_mode(c.mode), c.next);
    }
}

// Cells for source 0 and source 1 are built from one layer. Both layer_mix cells point at
// noise2.layer_mix, and matching knobs of the two sources carry different ring numbers, e.g.
// attack 20 on the first against decay 100 on the second.
TEST(NoiseSourceRules, KnobsFollowTheShownSourceAndTheirRingsItsDestinations) {
    VoiceLayerParams layer;
    const NoiseKnobCells one = noise_knob_cells(layer, 0);
    const NoiseKnobCells two = noise_knob_cells(layer, 1);
    // Case holds references to cells, so `one` and `two` must outlive the loop.
    struct Case {
        const OscKnobCell& cell;
        const Param* param;
        int ring;
        float diameter;
    } cases[] = {
        {one.layer_mix, &layer.noise2.layer_mix, 5, 24.f},
        {two.layer_mix, &layer.noise2.layer_mix, 5, 24.f},
        {two.level2, &layer.noise2.level, 0, 24.f},
        {one.attack, &layer.noise.attack, 20, 30.f},
        {two.decay, &layer.noise2.decay, 100, 30.f},
        {one.sample_start, &layer.noise.sample_start, 26, 24.f},
        {two.sample_length, &layer.noise2.sample_length, 106, 24.f},
        {two.metal_feedback, &layer.noise2.metal_feedback, 102, 24.f},
        {one.karplus_freq, &layer.noise.karplus_freq, 0, 28.f},
        {two.karplus_damp, &layer.noise2.karplus_damp, 0, 28.f},
        {one.wire_mix, &layer.noise.wire_mix, 67, 22.f},
        {two.wire_damping, &layer.noise2.wire_damping, 74, 22.f},
        {one.noise_color, &layer.noise.noise_color, 81, 22.f},
        {two.noise_color, &layer.noise2.noise_color, 82, 22.f},
        {one.filter_freq, &layer.noise.filter_freq, 18, 50.f},
        {two.filter_q, &layer.noise2.filter_q, 98, 28.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param->name());
        EXPECT_EQ(c.cell.param, c.param);
        EXPECT_EQ(int(c.cell.ring), c.ring);
        EXPECT_EQ(c.cell.diameter, c.diameter);
    }
}

// Q maps linearly onto resonance: 0.5 gives 0, 30 gives 1, and the midpoint 15.25 gives 0.5.
// Cutoff, mode and model pass through as set, here 2500, 2 and 11.
TEST(NoiseSourceRules, TheFilterPictureTakesQAsResonanceAndUnknownChoicesAsTheFirst) {
    VoiceLayerParams layer;
    NoiseSourceParams& noise = layer.noise;
    struct Case {
        float q;
        float resonance;
    } cases[] = {{0.5f, 0.f}, {15.25f, 0.5f}, {30.f, 1.f}};
    for (const Case& c : cases) {
        noise.filter_q.set_value(c.q);
        EXPECT_NEAR(noise_filter_picture(noise).resonance, c.resonance, 1e-6f) << c.q;
    }
    noise.filter_freq.set_value(2500.f);
    noise.filter_mode.set_index(2);
    noise.filter_model.set_index(11);
    const NoiseFilterPicture p = noise_filter_picture(noise);
    EXPECT_EQ(p.mode, 2);
    EXPECT_EQ(p.model, 11);
    EXPECT_FLOAT_EQ(p.cutoff, 2500.f);
}

// With no markers the button shows only the scissors in grey; with markers it appends the count
// and turns yellow.
TEST(NoiseSourceRules, TheSliceButtonShowsTheMarkerCountInYellow) {
    const SliceButtonLook none = slice_button_look(0);
    EXPECT_EQ(none.text, "✂");
    EXPECT_EQ(none.colour, (Rgba{120, 120, 120, 255}));
    const SliceButtonLook three = slice_button_look(3);
    EXPECT_EQ(three.text, "✂ 3");
    EXPECT_EQ(three.colour, (Rgba{255, 220, 50, 255}));
}

// Start and length are percentages of 256 columns, e.g. 25 and 50 give 64 to 192. The end is
// capped at 256, a negative start clamps to 0, and zero length keeps one column (128 to 129).
// Start 100 gives the last column, 255 to 256.
TEST(OverviewStrip, ShowsThePartBetweenStartAndStartPlusLength) {
    struct Case {
        float start, length;
        StripRange range;
    } cases[] = {
        {0.f, 100.f, {0, 256}},  {50.f, 100.f, {128, 256}}, {25.f, 50.f, {64, 192}},
        {50.f, 0.f, {128, 129}}, {100.f, 50.f, {255, 256}}, {-20.f, 250.f, {0, 256}},
        {0.2f, 0.1f, {1, 2}},  // 0.512 and 0.256 points: rounded, at least one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.length);
        EXPECT_EQ(overview_strip_range(c.start, c.length), c.range);
    }
}

// Values rise from 0 to 1 across the overview, and the range for 50 and 100 shows columns 128 to
// 255. Those 128 bars share 256 points, so each is 2 points wide. The marker is placed on the
// whole sample, not the shown part: 10 + 0.25 × 256 = 74.
TEST(OverviewStrip, BarsStretchTheShownValuesAndMarkersSitOnTheWholeSample) {
    SampleOverview overview{};
    for (std::size_t i = 0; i < overview.size(); ++i) overview[i] = float(i) / 255.f;
    test::RecordingPainter painter;
    const ImVec2 min(10.f, 20.f), max(266.f, 75.f);  // 256 x 55
    const float markers[] = {0.25f};
    paint_overview_strip(painter, min, max, overview, overview_strip_range(50.f, 100.f), markers);

    using Kind = test::PaintedShape::Kind;
    // The background fill is painted first, under the bars and markers.
    ASSERT_EQ(painter.shapes.front().kind, Kind::RectFilled);
    EXPECT_EQ(painter.shapes.front().colour, OVERVIEW_STRIP_FILL);
    std::vector<test::PaintedShape> bars;
    std::copy_if(painter.shapes.begin(), painter.shapes.end(), std::back_inserter(bars),
                 [](const test::PaintedShape& s) { return s.colour == OVERVIEW_BAR_COLOUR; });
    // Values 128..255, each two points wide.
    ASSERT_EQ(bars.size(), 128u);
    EXPECT_FLOAT_EQ(bars[0].width, 2.f);
    // The first bar's line sits at its centre: left edge 10 plus half of 2.
    EXPECT_FLOAT_EQ(bars[0].points[0].x, 11.f);
    // Vertical centre of the strip: 20 + 55 / 2.
    const float mid = 47.5f;
    // The bar reaches 0.45 of the height times its value, here value 128/255.
    EXPECT_NEAR(bars[0].points[1].y - mid, 0.45f * 55.f * 128.f / 255.f, 1e-4f);
    EXPECT_NEAR(bars[127].points[1].y - mid, 0.45f * 55.f, 1e-4f);

    const auto marker =
        std::find_if(painter.shapes.begin(), painter.shapes.end(),
                     [](const test::PaintedShape& s) { return s.colour == SLICE_MARKER_COLOUR; });
    ASSERT_NE(marker, painter.shapes.end());
    EXPECT_FLOAT_EQ(marker->points[0].x, 74.f);  // a quarter of the whole strip
    EXPECT_FLOAT_EQ(marker->width, 1.5f);
    // The start line is painted second to last and the end line last, at max.x minus 1 = 265.
    EXPECT_EQ(painter.shapes[painter.shapes.size() - 2].colour, STRIP_START_COLOUR);
    EXPECT_FLOAT_EQ(painter.shapes.back().points[0].x, 265.f);
    EXPECT_EQ(painter.shapes.back().colour, STRIP_END_COLOUR);
}

struct ColumnFixture : test::ChannelPanelFixture {
    // The fallback 9 is returned only when nothing is stored, so reading 0 proves the view stored
    // its choice.
    unsigned noise_layer() { return h.memory().get(noise_view_id(channel, layer_b), 9u); }
    void give_slot_overview(std::size_t slot) {
        SampleOverview overview{};
        overview.fill(0.5f);
        // The overviews are shared state, so writes take their mutex.
        std::lock_guard lock(h.state().sample_overviews->mutex);
        h.state().sample_overviews->overviews[slot] = overview;
    }
};

// The stepper clamps to sources 0 and 1: back from 0 and forward from 1 change nothing.
TEST(NoiseSourceView, TheStepperShowsTheSecondSourceWithItsSwitchAndEachLayerRemembersItsOwn) {
    ColumnFixture f;
    f.frame();
    EXPECT_EQ(f.noise_layer(), 0u);
    EXPECT_FALSE(f.shown("ON##noise2_enable"));
    EXPECT_FALSE(f.shown("Noise2 Lvl"));
    f.click("◀##noise_view_back");
    EXPECT_EQ(f.noise_layer(), 0u);

    f.click("▶##noise_view_forward");
    EXPECT_EQ(f.noise_layer(), 1u);
    EXPECT_TRUE(f.shown("ON##noise2_enable"));
    EXPECT_TRUE(f.shown("Noise2 Lvl"));
    f.click("▶##noise_view_forward");
    EXPECT_EQ(f.noise_layer(), 1u);

    // Unticking the switch writes the second source's enable once, plainly.
    f.layer().noise2.enable.set_value(true);
    f.frame();
    f.h.setter().clear();
    f.click("ON##noise2_enable");
    ASSERT_EQ(f.h.setter().calls.size(), 1u);
    EXPECT_EQ(f.h.setter().calls[0].param, &f.layer().noise2.enable);
    // A normalized 0 is the unticked state.
    EXPECT_EQ(f.h.setter().calls[0].normalized, 0.f);

    // Layer B starts on the first source; layer A kept its choice.
    f.layer_b = true;
    f.frame();
    EXPECT_FALSE(f.shown("ON##noise2_enable"));
    f.layer_b = false;
    f.frame();
    EXPECT_TRUE(f.shown("ON##noise2_enable"));
}

// The type combo id carries channel, layer and source, e.g. "_2_1_1". The mode and model ids carry
// only channel and source, so they stay the same across layers.
TEST(NoiseSourceView, TheTypeComboWritesOnceAndItsIdsDifferPerVoiceLayerButTheFilterIdsDoNot) {
    ColumnFixture f;
    f.channel = 2;
    f.frame();
    EXPECT_EQ(f.widget("##noise_type_2_0_0").text, noise_type_label(f.layer().noise.type.index()));
    const WidgetRecord& type = f.widget("##noise_type_2_0_0");
    EXPECT_GE(type.max.x - type.min.x, f.h.gui().combo_width_showing("KarplusStrong")) << "the longest type";
    EXPECT_TRUE(f.shown("##noise_mode_2_0"));
    EXPECT_TRUE(f.shown("##noise_model_2_0"));
    f.layer_b = true;
    f.frame();
    EXPECT_TRUE(f.shown("##noise_type_2_1_0"));
    EXPECT_TRUE(f.shown("##noise_mode_2_0"));

    f.click("▶##noise_view_forward");
    f.h.setter().clear();
    f.click("##noise_type_2_1_1");
    // The open list is reached by a plain click on the item label; one Set writes the new type.
    f.click("Sample");
    ASSERT_EQ(f.h.setter().calls.size(), 1u);
    EXPECT_EQ(f.h.setter().calls[0].param, &f.layer().noise2.type);
    EXPECT_EQ(f.h.setter().calls[0].kind, ParamSetterCall::Kind::Set);
    EXPECT_EQ(f.layer().noise2.type.index(), NOISE_TYPE_SAMPLE);
    f.frame();
    EXPECT_TRUE(f.shown("Load..."));
    EXPECT_TRUE(f.shown("Create"));
}

// Each case sets the first source's type, draws, and checks which section's controls appear.
TEST(NoiseSourceView, EachTypeShowsItsSection) {
    ColumnFixture f;
    struct Case {
        int type;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    } cases[] = {
        {1, {"Noise Atk", "Noise Dcy"}, {"Load...", "Metal Tune", "KS Freq"}},
        {3, {"Noise Atk", "Metal Tune"}, {"Load...", "Smp Pitch"}},
        {5, {"Noise Atk", "Load...", "Create", "Smp Start"}, {"Metal Tune"}},
        {6, {"KS Freq", "KS Decay", "KS Damp"}, {"Noise Atk", "Load..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        f.layer().noise.type.set_index(c.type);
        f.frame();
        for (const char* label : c.shown) EXPECT_TRUE(f.shown(label)) << label;
        for (const char* label : c.hidden) EXPECT_FALSE(f.shown(label)) << label;
    }
}

// From mode 2, "Mod", a click wraps to 0 with one Set and no Begin.
TEST(NoiseSourceView, TheEnvelopeButtonNamesTheModeAndAClickMovesOn) {
    ColumnFixture f;
    f.layer().noise.env_mode.set_index(2);
    f.frame();
    f.h.setter().clear();
    f.click("Mod##noise_env_mode");
    EXPECT_EQ(f.layer().noise.env_mode.index(), 0);
    EXPECT_EQ(f.h.setter().count(ParamSetterCall::Kind::Set), 1u);
    EXPECT_EQ(f.h.setter().count(ParamSetterCall::Kind::Begin), 0u);
    f.frame();
    EXPECT_TRUE(f.shown("Exp##noise_env_mode"));
}

// Channel index 3 and the second source aim the generator at channel 3, slot 1. The click opens
// the generator and resets its tab from 1 to 0.
TEST(NoiseSourceView, CreateOnTheSecondSourceOfChannelFourAimsTheSoundGeneratorAtItsSlot) {
    ColumnFixture f;
    f.channel = 3;
    f.layer().noise2.type.set_index(NOISE_TYPE_SAMPLE);
    SoundGeneratorState& generator = f.h.state().sound_generator;
    generator.tab = 1;
    f.frame();
    f.click("▶##noise_view_forward");
    f.click("Create");
    EXPECT_TRUE(generator.open);
    EXPECT_EQ(generator.target_channel, 3u);
    EXPECT_EQ(generator.target_slot, 1u);
    EXPECT_EQ(generator.tab, 0u);
}

// The button and strip appear for the sample type only once an overview is stored, slot 2 for this
// channel's first source. Three markers in that slot change the button label to "✂ 3".
TEST(NoiseSourceView, TheSliceButtonAndStripNeedASampleTypeAndAnOverview) {
    ColumnFixture f;
    f.channel = 1;
    f.layer().noise.type.set_index(NOISE_TYPE_SAMPLE);
    f.frame();
    EXPECT_FALSE(f.shown("✂##slice_editor_button"));
    EXPECT_FALSE(f.shown("overview_strip"));

    f.give_slot_overview(2);
    f.frame();
    EXPECT_TRUE(f.shown("✂##slice_editor_button"));
    const WidgetRecord& strip = f.widget("overview_strip");
    EXPECT_FLOAT_EQ(strip.max.y - strip.min.y, OVERVIEW_STRIP_HEIGHT);

    f.h.state().slice_markers->lock()->slots[2] = {0.25f, 0.5f, 0.75f};
    f.frame();
    EXPECT_EQ(f.widget("✂ 3##slice_editor_button").text, "✂ 3");

    // Another type hides both, whatever the slot holds.
    f.layer().noise.type.set_index(NOISE_TYPE_METALLIC);
    f.frame();
    EXPECT_FALSE(f.shown("✂ 3##slice_editor_button"));
    EXPECT_FALSE(f.shown("overview_strip"));
}

}  // namespace
}  // namespace varek
