#pragma once
// The live spectrogram's picture: every frame the selected channel's 16
// band levels become a new row on top of a waterfall, older rows move down
// two points a frame, and each row is drawn as 90 cells interpolated
// between the bands, coloured from dark blue through violet to cyan and
// white. Once every kept row is the one pushed again, and the waterfall is
// full or the row draws nothing, the picture stands still: it needs no
// frame until the levels change.
//
// Threads: GUI thread (the maths: any thread). Nothing here allocates.

#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/synth/channel_meters.h"
#include "widgets/painter.h"
#include "widgets/rgba.h"

namespace varek {

inline constexpr std::size_t SPECTROGRAM_BANDS = METER_BANDS;
inline constexpr int SPECTROGRAM_CELLS = 90;
inline constexpr float SPECTROGRAM_ROW_HEIGHT = 2.f;
inline constexpr float SPECTROGRAM_MIN_HEIGHT = 80.f;
inline constexpr float SPECTROGRAM_MAX_HEIGHT = 220.f;
// As many rows as the tallest picture holds.
inline constexpr std::size_t SPECTROGRAM_MAX_ROWS =
    std::size_t(SPECTROGRAM_MAX_HEIGHT / SPECTROGRAM_ROW_HEIGHT);
// Cells quieter than this are left out, which keeps a quiet channel cheap.
inline constexpr float SPECTROGRAM_FLOOR = 0.01f;

using SpectrogramRow = std::array<float, SPECTROGRAM_BANDS>;

// Any thread. The 16 levels 0..1 from one channel's published words: band k
// is byte k mod 4 (lowest first) of word k div 4, over 255.
SpectrogramRow unpack_band_levels(const std::array<std::uint32_t, METER_SPECTRUM_WORDS>& words);

// Any thread. The colour (straight alpha) of a level v at or above the floor;
// each component truncated.
Rgba spectrogram_colour(float v);

// Any thread. The level of cell `column` (0..89) of `row`, interpolated
// between the two nearest bands and held to 0..1.
float spectrogram_cell_level(const SpectrogramRow& row, int column);

// Any thread. The picture's height for `available` points of column.
float spectrogram_height(float available);

// One channel's rows, newest first, in a ring of fixed size.
class SpectrogramHistory {
public:
    // Puts `row` on top and keeps at most `max_rows` (at most
    // SPECTROGRAM_MAX_ROWS) of the newest.
    void push(const SpectrogramRow& row, std::size_t max_rows);
    // Whether pushing `row` would leave the picture as it is: every kept row
    // is `row`, and the history is full at `max_rows` or the row draws no
    // cell.
    bool still(const SpectrogramRow& row, std::size_t max_rows) const;
    std::size_t size() const { return count_; }
    // Row `age` (0 = newest); `age` below size().
    const SpectrogramRow& row(std::size_t age) const { return rows_[(head_ + age) % SPECTROGRAM_MAX_ROWS]; }

private:
    std::array<SpectrogramRow, SPECTROGRAM_MAX_ROWS> rows_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    // The newest rows that equal the newest one, counted up to the ring's size.
    std::size_t same_ = 0;
};

// Any thread. Whether every cell of `row` is under the floor (it draws nothing).
bool spectrogram_row_silent(const SpectrogramRow& row);

// Any thread. Rows of 2 points that fit in a picture `height` points tall.
std::size_t spectrogram_rows_for(float height);

// GUI thread. The picture in [min, max]: the background, every cell of the
// kept rows that is loud enough, and the outline. The caller clips to the
// rectangle (rows past its bottom) and adds the marks.
void draw_spectrogram_picture(Painter& painter, ImVec2 min, ImVec2 max, const SpectrogramHistory& history);

}  // namespace varek
