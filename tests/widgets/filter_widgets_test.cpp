// The filter's two drop-downs and its response picture.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/advanced_filter.h"
#include "framework/params/enum_param.h"
#include "support/editor/headless_gui.h"
#include "support/editor/recording_painter.h"
#include "support/editor/recording_param_setter.h"
#include "widgets/filter_combos.h"
#include "widgets/filter_names.h"
#include "widgets/filter_response.h"

namespace varek {
namespace {

using test::HeadlessGui;
using test::PaintedShape;
using test::RecordingPainter;
using Call = test::ParamSetterCall::Kind;
using Shape = PaintedShape::Kind;

// The parameters' own choice texts, as the plug-in names its enum values.
constexpr std::array<std::string_view, 9> MODE_CHOICES = {
    "LowPass", "HighPass", "BandPass", "Peaking", "LowShelf", "HighShelf", "Notch", "AllPass", "Peak"};
// Index in each array is the parameter's plain value; the drop-downs show their own labels rather
// than these names, so value 5 here reads "Formant" on screen.
constexpr std::array<std::string_view, 12> MODEL_CHOICES = {
    "Standard", "ThreeOhThree", "LittleFatty", "Grandad",    "Japan",         "ChildGenius",
    "Comb",     "Ladder",       "ObXd",        "CutoffWarp", "ResonanceWarp", "SampleHold"};

// Types 3, 4 and 5 still get a closed label but no highlight because the type menu does not list
// them. Values outside a parameter's range fall back to value 0's label and highlight: type 9 is
// past the nine type choices and shows "LP", while model 9 is in range and shows "Cutoff Warp".
TEST(FilterNames, ClosedCombosNameEveryValueAndFallBackToTheFirst) {
    struct Case {
        int value;
        std::string_view type;
        // std::nullopt means no menu row is marked for this value.
        std::optional<int> type_highlight;
        std::string_view model;
        std::optional<int> model_highlight;
    };
    const Case cases[] = {
        {0, "LP", 0, "Clean SVF", 0},
        {4, "Low Shelf", std::nullopt, "Korg 35", 4},  // shown, but not offered in the menu
        {3, "EQ Peak", std::nullopt, "Vintage", 3},
        {5, "High Shelf", std::nullopt, "Formant", 5},
        {8, "Peak", 8, "OB-Xd", 8},
        {9, "LP", 0, "Cutoff Warp", 9},
        {11, "LP", 0, "S&H", 11},
        {12, "LP", 0, "Clean SVF", 0},
        {-1, "LP", 0, "Clean SVF", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filter_type_label(c.value), c.type) << c.value;
        EXPECT_EQ(filter_type_highlight(c.value), c.type_highlight) << c.value;
        EXPECT_EQ(filter_model_label(c.value), c.model) << c.value;
        EXPECT_EQ(filter_model_highlight(c.value), c.model_highlight) << c.value;
    }
}

// Reads the entries of whichever combo menu was open in the last frame, in the order the records
// were taken, which is the order the menu drew them.
std::vector<std::string> item_texts(const HeadlessGui& gui) {
    std::vector<std::string> texts;
    for (const WidgetRecord& record : gui.widgets().records()) {
        if (record.kind == "combo_item") texts.push_back(record.text);
    }
    return texts;
}

// Both parameters start at plain value 0. draw() pins an undecorated 400 × 400 window at the
// origin so widget rectangles stay the same from frame to frame, and clicks by name land where the
// previous frame drew.
struct FilterScene {
    EnumParam mode{"Filter Type", MODE_CHOICES, 0};
    EnumParam model{"Filter Model", MODEL_CHOICES, 0};
    test::RecordingParamSetter setter;

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 400));
        ImGui::Begin("scene", nullptr, ImGuiWindowFlags_NoDecoration);
        filter_type_combo("##type_ch1", mode, setter);
        filter_model_combo("##model_ch1", model, setter);
        ImGui::End();
    }
};

// Closed combos show values set straight on the parameter, keep fixed widths of 64 and 96, and a
// menu pick must reach the parameter as exactly one Set through the setter.
TEST(FilterCombos, MenusListTheirEntriesInOrderAndAPickIsOnePlainSet) {
    FilterScene scene;
    HeadlessGui gui({{400, 400}, nullptr});
    const auto body = [&] { scene.draw(); };
    // These bypass the setter, so its call list is still empty and the later count of one covers
    // only the menu pick.
    scene.mode.set_plain_value(4.f);  // Low Shelf, set by a patch
    scene.model.set_plain_value(5.f);
    gui.frame(body);
    EXPECT_EQ(gui.widget("##type_ch1").text, "Low Shelf");
    EXPECT_EQ(gui.widget("##model_ch1").text, "Formant");
    EXPECT_NEAR(gui.widget("##type_ch1").max.x - gui.widget("##type_ch1").min.x, 64.f, 0.5f);
    EXPECT_NEAR(gui.widget("##model_ch1").max.x - gui.widget("##model_ch1").min.x, 96.f, 0.5f);

    gui.click("##type_ch1", body);
    EXPECT_EQ(item_texts(gui), (std::vector<std::string>{"LP", "HP", "BP", "Notch", "All Pass", "Peak"}));
    // "Notch" is the fourth row but its plain value is 6: the menu maps rows to values, not to row
    // positions.
    gui.click("Notch", body);
    ASSERT_EQ(scene.setter.calls.size(), 1u);
    EXPECT_EQ(scene.setter.calls[0].kind, Call::Set);
    EXPECT_EQ(scene.setter.calls[0].param, &scene.mode);
    EXPECT_FLOAT_EQ(scene.mode.plain_value(), 6.f);

    // Cleared so the model pick is counted from zero.
    scene.setter.clear();
    gui.click("##model_ch1", body);
    // Model rows are in their own order too: "Ladder" is the second row but plain value 7, as the
    // pick below checks.
    EXPECT_EQ(item_texts(gui),
              (std::vector<std::string>{"Clean SVF", "Ladder", "Diode", "Moog", "Korg 35", "OB-Xd", "Comb",
                                        "Vintage", "Cutoff Warp", "Res Warp", "S&H", "Formant"}));
    // All twelve show at once: none waits below the list's edge unseen.
    ImRect list;
    // An extra frame with the menu open reads the popup's clip rectangle; if the popup window is
    // not found, list stays zero-sized and the height check below fails.
    gui.frame([&] {
        body();
        if (const ImGuiWindow* window = ImGui::FindWindowByName("##Combo_00")) list = window->InnerClipRect;
    });
    ASSERT_GT(list.GetHeight(), 0.f);
    for (const WidgetRecord& record : gui.widgets().records()) {
        if (record.kind != "combo_item") continue;
        // Half a pixel of slack allows for rounding of item edges against the clip rectangle.
        EXPECT_GE(record.min.y, list.Min.y - 0.5f) << record.text;
        EXPECT_LE(record.max.y, list.Max.y + 0.5f) << record.text;
    }
    gui.click("Ladder", body);
    ASSERT_EQ(scene.setter.calls.size(), 1u);
    EXPECT_EQ(scene.setter.calls[0].kind, Call::Set);
    EXPECT_FLOAT_EQ(scene.model.plain_value(), 7.f);
    gui.frame(body);
    EXPECT_EQ(gui.widget("##model_ch1").text, "Ladder");
}

// ---- the response picture ----

const ImVec2 MIN{100, 50};
// Same size as draw_filter_response's area, so a point at fraction f along the log axis with
// magnitude m lands at x = 100 + 156 f, y = 94 − 44 m.
const ImVec2 MAX{256, 94};  // 156 × 44

// The band exists only above resonance 0.04 and narrows as resonance rises, its alphas going from
// 2/5 at 0.05 up to 52/100 at 1.0.
TEST(FilterResponse, TheResonanceBandStartsAboveFourHundredthsWithAlphasFromTheResonance) {
    EXPECT_FALSE(resonance_band(1000.f, 0.04f));
    EXPECT_FALSE(resonance_band(1000.f, 0.f));
    const auto faint = resonance_band(1000.f, 0.05f);
    ASSERT_TRUE(faint);
    EXPECT_EQ(faint->fill_alpha, 2);
    EXPECT_EQ(faint->edge_alpha, 5);
    // At 0.05 the band is as wide as it gets, 4 octaves: 250 Hz to 4 kHz.
    EXPECT_NEAR(faint->low_hz, 250.f, 0.01f);
    EXPECT_NEAR(faint->high_hz, 4000.f, 0.1f);
    // Full resonance: log2(14.5) ≈ 3.858 → about a quarter octave, full alphas.
    const auto full = resonance_band(1000.f, 1.f);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->fill_alpha, 52);
    EXPECT_EQ(full->edge_alpha, 100);
    // Width in octaves is log2(high/low); at full resonance that is 1 / 3.858 ≈ 0.259 octave.
    EXPECT_NEAR(std::log2(full->high_hz / full->low_hz), 1.f / std::log2(14.5f), 1e-4f);
    // Edges stay on the axis.
    EXPECT_FLOAT_EQ(resonance_band(19000.f, 0.5f)->high_hz, 20000.f);

    RecordingPainter none;
    paint_filter_response(none, MIN, MAX, 0, 0, 1000.f, 0.04f);
    RecordingPainter band;
    paint_filter_response(band, MIN, MAX, 0, 0, 1000.f, 0.05f);
    // Filled rectangles with red 220 and green 150 are the band's fill; comparing the 0.04 and
    // 0.05 paintings isolates what the band adds.
    const auto band_fill = [](const RecordingPainter& p) {
        return std::count_if(p.shapes.begin(), p.shapes.end(), [](const PaintedShape& s) {
            return s.kind == Shape::RectFilled && s.colour.r == 220 && s.colour.g == 150;
        });
    };
    EXPECT_EQ(band_fill(none), 0);
    EXPECT_EQ(band_fill(band), 1);
    EXPECT_EQ(band.shapes.size(), none.shapes.size() + 3) << "a fill and two edges";
}

// The curve samples 80 frequencies 20 × 1000^(k/79) Hz, k = 0..79, from 20 Hz to 20 kHz, joined by
// 79 segments.
TEST(FilterResponse, TheCurveIsTheEnginesDisplayMagnitudeOnALogAxis) {
    const int mode = 1;   // HP
    const int model = 7;  // Ladder
    const float cutoff = 640.f;
    const float resonance = 0.6f;
    RecordingPainter painter;
    paint_filter_response(painter, MIN, MAX, mode, model, cutoff, resonance);
    // Three strokes of 79 segments each: the wide faint glow, the narrower one, the line.
    std::vector<PaintedShape> glow;
    std::vector<PaintedShape> inner_glow;
    std::vector<PaintedShape> line;
    for (const PaintedShape& s : painter.of(Shape::Line)) {
        if (s.colour == Rgba{92, 184, 226, 18} && s.width == 5.f) glow.push_back(s);
        if (s.colour == Rgba{130, 205, 245, 55} && s.width == 2.5f) inner_glow.push_back(s);
        if (s.colour == Rgba{160, 220, 255, 255} && s.width == 1.5f) line.push_back(s);
    }
    ASSERT_EQ(line.size(), 79u);
    EXPECT_EQ(glow.size(), 79u);
    EXPECT_EQ(inner_glow.size(), 79u);
    // For example k = 40 asks the engine at about 660 Hz, near this cutoff of 640 Hz.
    for (const int k : {0, 20, 40, 60, 79}) {
        const float hz = 20.f * std::pow(1000.f, float(k) / 79.f);
        const float m = filter_response_magnitude(FilterMode::HighPass, FilterModel::Ladder, cutoff,
                                                  resonance, hz, 48000.f);
        // Point 79 has no segment of its own, so it is read as the end of segment 78.
        const ImVec2 p = k < 79 ? line[std::size_t(k)].points[0] : line[78].points[1];
        EXPECT_NEAR(p.x, 100.f + 156.f * float(k) / 79.f, 1e-3f) << k;
        EXPECT_NEAR(p.y, 94.f - 44.f * m, 1e-3f) << k << " at " << hz << " Hz";
    }
    // One filled shape per segment for the tinted area under the curve.
    EXPECT_EQ(painter.of(Shape::ConvexFilled).size(), 79u);
}

// The marker's x is clamped to the 20 Hz–20 kHz axis, but its height uses the engine's magnitude
// at the unclamped cutoff.
TEST(FilterResponse, TheCutoffMarkerSitsOnTheAxisAtTheEnginesMagnitude) {
    struct Case {
        float cutoff;
        float x;
    };
    // 10 Hz is drawn at 20 Hz (the left edge); 1 kHz two thirds along; 30 kHz at the right edge.
    const Case cases[] = {
        {10.f, 100.f}, {1000.f, 100.f + 156.f * (std::log10(50.f) / 3.f)}, {30000.f, 256.f}};
    for (const Case& c : cases) {
        RecordingPainter painter;
        paint_filter_response(painter, MIN, MAX, 0, 0, c.cutoff, 0.3f);
        const auto discs = painter.of(Shape::CircleFilled);
        // Three stacked discs: the first is the 4.5-radius outer one that sets position, the last
        // is the opaque core.
        ASSERT_EQ(discs.size(), 3u);
        EXPECT_NEAR(discs[0].points[0].x, c.x, 1e-3f) << c.cutoff;
        EXPECT_FLOAT_EQ(discs[0].radius, 4.5f);
        EXPECT_EQ(discs[2].colour, (Rgba{255, 215, 120, 255}));
        // The engine is asked at the cutoff as given, also below the axis.
        const float m = filter_response_magnitude(FilterMode::LowPass, FilterModel::Standard, c.cutoff, 0.3f,
                                                  c.cutoff, 48000.f);
        EXPECT_NEAR(discs[0].points[0].y, 94.f - 44.f * m, 1e-3f) << c.cutoff;
        const auto marker =
            std::find_if(painter.shapes.begin(), painter.shapes.end(), [](const PaintedShape& s) {
                return s.kind == Shape::Line && s.colour == Rgba{220, 170, 70, 140};
            });
        ASSERT_NE(marker, painter.shapes.end());
        EXPECT_NEAR(marker->points[0].x, c.x, 1e-3f);
        // The vertical marker runs from 2 px below the area's top (50) to 2 px above its bottom
        // (94).
        EXPECT_FLOAT_EQ(marker->points[0].y, 52.f);
        EXPECT_FLOAT_EQ(marker->points[1].y, 92.f);
    }
}

// The recorded widget text is the hover text, model first: mode 0, model 0 gives "Clean SVF / LP";
// mode 8, model 5 gives "Formant / Peak".
TEST(FilterResponse, TheAreaIs156By44AndItsTooltipNamesModelThenType) {
    HeadlessGui gui({{400, 300}, nullptr});
    const auto body = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("scene", nullptr, ImGuiWindowFlags_NoDecoration);
        draw_filter_response(0, 0, 1000.f, 0.5f);
        ImGui::End();
    };
    gui.frame(body);
    const WidgetRecord& area = gui.widget("filter_response");
    EXPECT_FLOAT_EQ(area.max.x - area.min.x, 156.f);
    EXPECT_FLOAT_EQ(area.max.y - area.min.y, 44.f);
    EXPECT_EQ(area.text, "Clean SVF / LP");
    // The window already exists from the first frame, so this frame skips setting its position and
    // size.
    gui.frame([&] {
        ImGui::Begin("scene", nullptr, ImGuiWindowFlags_NoDecoration);
        draw_filter_response(8, 5, 1000.f, 0.5f);
        ImGui::End();
    });
    EXPECT_EQ(gui.widget("filter_response").text, "Formant / Peak");
}

}  // namespace
}  // namespace varek
