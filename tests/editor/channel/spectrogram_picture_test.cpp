/*
 * Checks the channel spectrogram from packed band levels to painted cells: unpacking words into a
 * row of band levels, the colour ramp, interpolating bands across the cells, and drawing a history
 * of rows through a recording painter. The history keeps its newest row first, and its length
 * follows the row limit handed to each push. The picture tests fill that history before drawing
 * it.
 */
#include "editor/channel/spectrogram_picture.h"

#include <gtest/gtest.h>

#include "support/editor/recording_painter.h"

namespace varek::spectrogram_picture_test {
namespace {

using test::PaintedShape;
using test::RecordingPainter;

const ImVec2 MIN{10.f, 20.f};
const ImVec2 MAX{190.f, 240.f};  // 180 wide: cells of 2 points

// The cells drawn: every filled rectangle but the background.
std::vector<PaintedShape> cells(const RecordingPainter& painter) {
    // Relies on the background being the first filled rectangle painted; the outline is drawn as
    // an outline shape, so it never lands in this list.
    auto filled = painter.of(PaintedShape::Kind::RectFilled);
    filled.erase(filled.begin());
    return filled;
}

TEST(SpectrogramLevels, UnpackTheLowestByteOfEachWordFirst) {
    std::array<float, METER_BANDS> levels{};
    for (std::size_t band = 0; band < METER_BANDS; ++band) levels[band] = float(band * 16) / 255.f;
    const SpectrogramRow row = unpack_band_levels(pack_spectrum(levels));
    for (std::size_t band = 0; band < METER_BANDS; ++band) {
        EXPECT_FLOAT_EQ(row[band], float(band * 16) / 255.f) << band;
    }
    // Word 0's lowest byte and word 3's highest byte are band 0 and band 15 at full level, while
    // band 1, word 0's second byte, stays zero.
    EXPECT_FLOAT_EQ(unpack_band_levels({0x000000FFu, 0, 0, 0xFF000000u})[0], 1.f);
    EXPECT_FLOAT_EQ(unpack_band_levels({0x000000FFu, 0, 0, 0xFF000000u})[15], 1.f);
    EXPECT_FLOAT_EQ(unpack_band_levels({0x000000FFu, 0, 0, 0xFF000000u})[1], 0.f);
}

TEST(SpectrogramPalette, RunsFromDarkBlueThroughVioletToCyanAndWhite) {
    struct Case {
        float v;
        Rgba colour;
    };
    for (const Case c : {
             Case{0.01f, {15, 20, 45, 50}},  // 0.01 × 20 × 255 lands just under 51
             Case{10.f / 255.f, {15, 20, 45, 200}},
             Case{0.05f, {20, 5, 50, 230}},
             Case{0.3f, {90, 20, 140, 240}},
             Case{0.6f, {190, 30, 210, 255}},
             Case{0.85f, {0, 220, 255, 255}},
             // Single precision puts t just under 1 at the top: red stays 254.
             Case{1.f, {254, 255, 255, 255}},
         }) {
        EXPECT_EQ(spectrogram_colour(c.v), c.colour) << c.v;
    }
}

TEST(SpectrogramCells, InterpolateBetweenNeighbouringBands) {
    SpectrogramRow row{};
    for (std::size_t band = 0; band < row.size(); ++band) row[band] = 0.02f + 0.06f * float(band);
    EXPECT_FLOAT_EQ(spectrogram_cell_level(row, 0), row[0]);
    EXPECT_FLOAT_EQ(spectrogram_cell_level(row, 89), row[15]);
    // With 90 cells spread over 16 bands, the weights match a band position of 3 × 15 / 89 ≈
    // 0.5056; cell 6 sits at 90 / 89 ≈ 1.011, close enough to band 1.
    EXPECT_NEAR(spectrogram_cell_level(row, 3), 0.4944f * row[0] + 0.5056f * row[1], 1e-4f);
    EXPECT_NEAR(spectrogram_cell_level(row, 6), row[1], 1e-3f);
}

TEST(SpectrogramPicture, AFullLoudPictureFillsEveryCellInTheTopColour) {
    SpectrogramHistory history;
    SpectrogramRow loud;
    loud.fill(1.f);
    // The 220-point picture at 2 points a row asks for 110 rows, which is the cap.
    const std::size_t rows = spectrogram_rows_for(MAX.y - MIN.y);
    ASSERT_EQ(rows, SPECTROGRAM_MAX_ROWS);
    // 200 pushes overfill the history, so it ends at the requested row count.
    for (int frame = 0; frame < 200; ++frame) history.push(loud, rows);
    ASSERT_EQ(history.size(), rows);

    RecordingPainter painter;
    draw_spectrogram_picture(painter, MIN, MAX, history);
    const auto drawn = cells(painter);
    ASSERT_EQ(drawn.size(), rows * SPECTROGRAM_CELLS);
    for (const PaintedShape& cell : drawn) ASSERT_EQ(cell.colour, (Rgba{254, 255, 255, 255}));
    // The newest row on top, the cells overlapping by 0.3 to close the seams.
    EXPECT_FLOAT_EQ(drawn.front().points[0].x, MIN.x);
    EXPECT_FLOAT_EQ(drawn.front().points[0].y, MIN.y);
    // 2.3 is the 2-point cell plus the 0.3 overlap.
    EXPECT_FLOAT_EQ(drawn.front().points[1].x, MIN.x + 2.3f);
    EXPECT_FLOAT_EQ(drawn.front().points[1].y, MIN.y + 2.3f);
    // The oldest row starts rows − 1 rows of 2 points below the top.
    EXPECT_FLOAT_EQ(drawn.back().points[0].y, MIN.y + 2.f * float(rows - 1));
}

TEST(SpectrogramPicture, AFaintLowBandFadesOutOverTheFirstFiveCells) {
    SpectrogramHistory history;
    // Only band 0 is lit, at 10 / 255, which the palette shows at alpha 200.
    history.push(unpack_band_levels({10u, 0, 0, 0}), 40);
    RecordingPainter painter;
    draw_spectrogram_picture(painter, MIN, MAX, history);
    const auto drawn = cells(painter);
    ASSERT_EQ(drawn.size(), 5u);
    // The alphas follow 200 × (1 − 15c / 89) as band 0 fades toward the silent band 1, truncated
    // so 98.9 gives 98; a sixth cell, near 31, is not drawn.
    const std::uint8_t alphas[] = {200, 166, 132, 98, 65};
    for (std::size_t column = 0; column < 5; ++column) {
        EXPECT_EQ(drawn[column].colour, (Rgba{15, 20, 45, alphas[column]})) << column;
        EXPECT_FLOAT_EQ(drawn[column].points[0].x, MIN.x + 2.f * float(column));
    }
}

TEST(SpectrogramPicture, SilenceDrawsOnlyTheBackgroundAndTheOutline) {
    SpectrogramHistory history;
    history.push({}, 40);
    RecordingPainter painter;
    draw_spectrogram_picture(painter, MIN, MAX, history);
    // A silent row paints no cell at all.
    ASSERT_EQ(painter.shapes.size(), 2u);
    EXPECT_EQ(painter.shapes[0].colour, (Rgba{5, 9, 16, 255}));
    EXPECT_EQ(painter.shapes[1].kind, PaintedShape::Kind::RectOutline);
    EXPECT_EQ(painter.shapes[1].colour, (Rgba{40, 80, 110, 160}));
}

TEST(SpectrogramHistory, KeepsTheNewestRowsThatFitNewestFirst) {
    SpectrogramHistory history;
    for (int frame = 0; frame < 50; ++frame) {
        SpectrogramRow row{};
        row[0] = float(frame);
        // Every push passes the same row limit, so once the history is full, each new row pushes
        // the oldest out.
        history.push(row, spectrogram_rows_for(spectrogram_height(10.f)));
    }
    // A picture never gets lower than 80 points: 40 rows.
    ASSERT_EQ(history.size(), 40u);
    EXPECT_EQ(history.row(0)[0], 49.f);
    // Newest first: frames 49 down to 10 remain, and frames 0 to 9 fell off.
    EXPECT_EQ(history.row(39)[0], 10.f);

    // A shorter picture cuts the history at the next frame; a taller one
    // lets it grow one row a frame.
    history.push({}, 30);
    EXPECT_EQ(history.size(), 30u);
    // The empty row went in first, shifting frame 49 to row 1, so row 29 holds 49 − 28 = 21.
    EXPECT_EQ(history.row(29)[0], 21.f);
    history.push({}, 110);
    // A limit of 110 lets only the one new row in: 30 + 1.
    EXPECT_EQ(history.size(), 31u);

    // spectrogram_height caps 500 at 220 points.
    EXPECT_EQ(spectrogram_height(500.f), 220.f);
}

}  // namespace
}  // namespace varek::spectrogram_picture_test
