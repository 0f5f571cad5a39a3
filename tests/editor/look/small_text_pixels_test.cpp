// Small text as the window shell draws it under Xvfb. A minus sign, the stem
// of a "|" and the tail of a "Q" are about one pixel thin at the sizes the
// editor draws its numbers, hints and tabs at; each must reach the screen at
// every zoom the editor opens at or offers, through each way the panels draw
// text (the shared label, the pictures' painter, the channel columns' sized
// text), not vanish between the pixels of a bake scaled down or set off the
// pixel grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/channel/channel_text.h"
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

TEST(SmallTextPixels, MinusBarAndTheTailOfQReachTheScreenAtEveryZoom) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    test::SceneEditor editor{240, 140};
    editor.zoom = ZOOMS[0];
    editor.background = Rgba{0, 0, 0};
    editor.body = [](EditorFrameContext&, ParamSetter&) {
        for (std::size_t row = 0; row < std::size(PATHS); ++row) {
            for (std::size_t column = 0; column < std::size(SAMPLES); ++column)
                draw_sample(PATHS[row], cell_origin(row, column), SAMPLES[column]);
        }
    };
    test::RecordingParamSetter setter;
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("small text", error)) << error;
    shell.show();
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
    }
    shell.close();
}

}  // namespace
}  // namespace varek::small_text_pixels_test
