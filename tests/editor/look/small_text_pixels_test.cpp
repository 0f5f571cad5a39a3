// Small text as the window shell draws it under Xvfb. A minus sign, the stem
// of a "|" and the tail of a "Q" are about one pixel thin at the sizes the
// editor draws its numbers, hints and tabs at; each must reach the screen at
// every zoom the editor opens at or offers, through each way the panels draw
// text (the shared label, the pictures' painter, the channel columns' sized
// text), not vanish between the pixels of a bake scaled down or set off the
// pixel grid. The EQ picture's dB scale, the smallest of all, keeps the
// pixels it has at 100 %.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/channel/channel_text.h"
#include "editor/channel/fx_picture_box.h"
#include "editor/channel/fx_shape_pictures.h"
#include "editor/look/pattern_style.h"
#include "framework/gui/editor_shell.h"
#include "support/editor/recording_param_setter.h"
#include "support/editor/scene_editor.h"
#include "support/xvfb_display.h"
#include "widgets/painter.h"

namespace varek::small_text_pixels_test {
namespace {

enum class TextPath { Label, Painter, Sized };
constexpr TextPath PATHS[] = {TextPath::Label, TextPath::Painter, TextPath::Sized};

const char* path_name(TextPath path) {
    switch (path) {
        case TextPath::Label:
            return "label";
        case TextPath::Painter:
            return "painter";
        case TextPath::Sized:
            return "sized text";
    }
    return "?";
}

// The smallest text the editor draws (the EQ picture's dB marks, "-12"),
// and the size of the effect tabs ("EQ").
constexpr float SMALLEST_SIZE = 6.f;
constexpr float TAB_SIZE = 9.f;

// Each character in a cell of its own, white on black; a row per path.
struct Sample {
    const char* text;
    float size;
};
constexpr Sample SAMPLES[] = {{"-", SMALLEST_SIZE}, {"|", SMALLEST_SIZE}, {"Q", TAB_SIZE}, {"O", TAB_SIZE}};
constexpr float CELL = 30.f;
constexpr float MARGIN = 10.f;

// The zooms of the window an instance opens with (1080 x 664 fitted to the
// 1520 x 940 design), the sidebar's smallest and 100 % and 125 %.
constexpr float ZOOMS[] = {664.f / 940.f, 0.8f, 1.f, 1.25f};

// A quarter of the text's brightness: what a stroke reaches at the least.
constexpr int STROKE_LEVEL = 64;

constexpr Rgba WHITE{255, 255, 255};

ImVec2 cell_origin(std::size_t row, std::size_t column) {
    return ImVec2(MARGIN + CELL * float(column), MARGIN + CELL * float(row));
}

void draw_sample(TextPath path, ImVec2 at, const Sample& sample) {
    ImGui::SetCursorScreenPos(at);
    switch (path) {
        case TextPath::Label:
            styled_label(sample.text, WHITE, sample.size);
            break;
        case TextPath::Painter: {
            DrawListPainter painter(*ImGui::GetWindowDrawList());
            painter.text(at, sample.text, WHITE, sample.size);
            break;
        }
        case TextPath::Sized:
            sized_text(sample.text, sample.size, &WHITE);
            break;
    }
}

// A cell's pixels (red), row by row.
struct Cell {
    int width = 0;
    int height = 0;
    std::vector<int> pixels;

    int brightest() const { return pixels.empty() ? 0 : *std::max_element(pixels.begin(), pixels.end()); }
    // The lowest row holding a pixel at least `level` bright; -1 for none.
    int lowest_row(int level) const {
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                if (pixels[std::size_t(y * width + x)] >= level) return y;
            }
        }
        return -1;
    }
};

Cell cell_of(const RgbaImage& image, float pixels_per_point, ImVec2 origin) {
    // Inside the cell, a pixel clear of its edges.
    const int x0 = int(origin.x * pixels_per_point) - 1;
    const int y0 = int(origin.y * pixels_per_point) - 1;
    Cell cell;
    cell.width = int(CELL * pixels_per_point) - 2;
    cell.height = int(CELL * pixels_per_point) - 2;
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) cell.pixels.push_back(image.at(x0 + x, y0 + y).r);
    }
    return cell;
}

// Paints through another painter and keeps where each text went: a probe
// then knows which pixels hold a picture's mark.
class TextSpy final : public Painter {
public:
    struct Written {
        std::string text;
        ImVec2 top_left;
        ImVec2 extent;        // of the whole text
        float first_advance;  // across its first character
    };

    explicit TextSpy(Painter& inner) : inner_(inner) {}
    void line(ImVec2 from, ImVec2 to, Rgba colour, float width) override {
        inner_.line(from, to, colour, width);
    }
    void polyline(std::span<const ImVec2> points, Rgba colour, float width, bool closed) override {
        inner_.polyline(points, colour, width, closed);
    }
    void rect_filled(ImVec2 min, ImVec2 max, Rgba colour, float rounding) override {
        inner_.rect_filled(min, max, colour, rounding);
    }
    void rect_outline(ImVec2 min, ImVec2 max, Rgba colour, float rounding, float width) override {
        inner_.rect_outline(min, max, colour, rounding, width);
    }
    void circle_filled(ImVec2 centre, float radius, Rgba colour) override {
        inner_.circle_filled(centre, radius, colour);
    }
    void circle_outline(ImVec2 centre, float radius, Rgba colour, float width) override {
        inner_.circle_outline(centre, radius, colour, width);
    }
    void convex_filled(std::span<const ImVec2> points, Rgba colour) override {
        inner_.convex_filled(points, colour);
    }
    void image(ImTextureID texture, ImVec2 min, ImVec2 max, ImVec2 uv_min, ImVec2 uv_max,
               Rgba tint) override {
        inner_.image(texture, min, max, uv_min, uv_max, tint);
    }
    void text(ImVec2 top_left, std::string_view text, Rgba colour, float size) override {
        written.push_back({std::string(text), top_left, inner_.text_size(text, size),
                           inner_.text_size(text.substr(0, 1), size).x});
        inner_.text(top_left, text, colour, size);
    }
    ImVec2 text_size(std::string_view text, float size) const override {
        return inner_.text_size(text, size);
    }
    float pixels_per_point() const override { return inner_.pixels_per_point(); }

    std::vector<Written> written;

private:
    Painter& inner_;
};

// How far a pixel stands out of the picture's fill: a rough luminance.
int lift_over_fill(RgbaPixel pixel) {
    auto luma = [](int r, int g, int b) { return (2 * r + 5 * g + b) / 8; };
    return luma(pixel.r, pixel.g, pixel.b) - luma(INSET_FILL.r, INSET_FILL.g, INSET_FILL.b);
}

// A stroke of a scale mark stands this far out of the picture's fill at the
// least: an eighth of the way to white.
constexpr int MARK_STROKE_LIFT = 32;

// The pixel rows of columns [x0, x1) between y0 and y1 holding a stroke.
int stroke_rows(const RgbaImage& image, int x0, int x1, int y0, int y1) {
    int rows = 0;
    for (int y = y0; y < y1; ++y) {
        bool stroke = false;
        for (int x = x0; x < x1; ++x) stroke = stroke || lift_over_fill(image.at(x, y)) >= MARK_STROKE_LIFT;
        if (stroke) ++rows;
    }
    return rows;
}

// A mark's sign and the rest of it, in stroke rows.
struct MarkRows {
    int sign = 0;
    int digits = 0;
};

MarkRows mark_rows(const RgbaImage& image, float scale, const TextSpy::Written& mark) {
    // The glyphs sit on whole pixels, up to half a pixel from their place.
    const int y0 = int(std::floor(mark.top_left.y * scale)) - 1;
    const int y1 = int(std::ceil((mark.top_left.y + mark.extent.y) * scale)) + 1;
    const int x0 = int(std::floor(mark.top_left.x * scale)) - 1;
    // Where the first character's advance ends, the next glyph may start
    // on the pixel before.
    const int split = int(std::floor((mark.top_left.x + mark.first_advance) * scale));
    const int x1 = int(std::ceil((mark.top_left.x + mark.extent.x) * scale)) + 1;
    return MarkRows{stroke_rows(image, x0, split, y0, y1), stroke_rows(image, split, x1, y0, y1)};
}

// Through all of them at every zoom: each path's minus, bar and tail of Q,
// and the EQ picture's dB scale, the editor's smallest text, read as at
// 100 %: its digits as tall in pixels, the minus of "-6" a stroke that
// stands out, and "+6" plainly another sign than "-6".
TEST(SmallTextPixels, MinusBarTailOfQAndTheEqScaleReachTheScreenAtEveryZoom) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    test::SceneEditor editor{240, 190};
    editor.zoom = ZOOMS[0];
    editor.background = Rgba{0, 0, 0};
    std::vector<TextSpy::Written> eq_marks;
    editor.body = [&](EditorFrameContext&, ParamSetter&) {
        for (std::size_t row = 0; row < std::size(PATHS); ++row) {
            for (std::size_t column = 0; column < std::size(SAMPLES); ++column)
                draw_sample(PATHS[row], cell_origin(row, column), SAMPLES[column]);
        }
        // Below them, the EQ picture as its page draws it: an inset box
        // writing in the mono face.
        ImGui::SetCursorScreenPos(cell_origin(std::size(PATHS), 0));
        InsetBox box(EQ_PICTURE_SIZE, FontFace::Mono, 7.f);
        TextSpy spy(box.painter());
        paint_eq_picture(spy, box.min(), box.max(), FxParams{});
        eq_marks = spy.written;
    };
    auto eq_mark = [&](std::string_view text) {
        const auto found =
            std::find_if(eq_marks.begin(), eq_marks.end(), [&](const auto& w) { return w.text == text; });
        EXPECT_NE(found, eq_marks.end()) << text;
        return found != eq_marks.end() ? *found : TextSpy::Written{};
    };
    test::RecordingParamSetter setter;
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("small text", error)) << error;
    shell.show();
    std::vector<std::pair<float, int>> eq_digit_rows;  // zoom, rows of the "6" of "+6"
    for (const float zoom : ZOOMS) {
        shell.set_zoom(zoom);
        shell.draw_frame();
        const RgbaImage image = shell.capture_frame();
        const float scale = shell.pixels_per_point();
        ASSERT_NEAR(scale, zoom, 1e-4f);
        for (std::size_t row = 0; row < std::size(PATHS); ++row) {
            SCOPED_TRACE(std::string(path_name(PATHS[row])) + " at zoom " + std::to_string(zoom));
            const Cell minus = cell_of(image, scale, cell_origin(row, 0));
            const Cell bar = cell_of(image, scale, cell_origin(row, 1));
            const Cell q = cell_of(image, scale, cell_origin(row, 2));
            const Cell o = cell_of(image, scale, cell_origin(row, 3));
            EXPECT_GE(minus.brightest(), STROKE_LEVEL);
            EXPECT_GE(bar.brightest(), STROKE_LEVEL);
            // The tail reaches below the bowl the two letters share.
            EXPECT_GT(q.lowest_row(STROKE_LEVEL), o.lowest_row(STROKE_LEVEL));
        }
        SCOPED_TRACE("EQ scale at zoom " + std::to_string(zoom));
        const MarkRows plus = mark_rows(image, scale, eq_mark("+6"));
        const MarkRows minus = mark_rows(image, scale, eq_mark("-6"));
        EXPECT_GE(plus.sign, 3) << "the bar of the plus and its stem above and below";
        EXPECT_GE(minus.sign, 1) << "the minus stands out of the fill";
        EXPECT_LE(minus.sign, 2) << "a minus is a bar";
        EXPECT_EQ(plus.digits, minus.digits);
        eq_digit_rows.emplace_back(zoom, plus.digits);
    }
    shell.close();
    const auto at_100 =
        std::find_if(eq_digit_rows.begin(), eq_digit_rows.end(), [](auto z) { return z.first == 1.f; });
    ASSERT_NE(at_100, eq_digit_rows.end());
    for (const auto& [zoom, rows] : eq_digit_rows)
        EXPECT_GE(rows, at_100->second) << "the EQ scale's digits at zoom " << zoom;
}

}  // namespace
}  // namespace varek::small_text_pixels_test
