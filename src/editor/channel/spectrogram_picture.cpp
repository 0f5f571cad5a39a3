/*
 * Turns packed band bytes into level rows, keeps them newest first in a fixed ring, and paints
 * them as interpolated, coloured cells. The caller pushes the current row each frame, then asks
 * still() whether another push would change the picture; same_ counts the newest rows equal to the
 * top one, so that question needs no scan of the ring.
 */
#include "editor/channel/spectrogram_picture.h"

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

std::uint8_t channel_byte(float value) {
    if (!(value > 0.f)) return 0;
    return std::uint8_t(std::min(value, 255.f));
}

Rgba colour(float r, float g, float b, float a) {
    return {channel_byte(r), channel_byte(g), channel_byte(b), channel_byte(a)};
}

constexpr Rgba SPECTROGRAM_BACKGROUND{5, 9, 16, 255};
constexpr Rgba SPECTROGRAM_OUTLINE{40, 80, 110, 160};
constexpr float SPECTROGRAM_ROUNDING = 4.f;
// Cells overlap their neighbours by this much so no seam shows between them.
constexpr float SEAM = 0.3f;

}  // namespace

SpectrogramRow unpack_band_levels(const std::array<std::uint32_t, METER_SPECTRUM_WORDS>& words) {
    SpectrogramRow row{};
    for (std::size_t band = 0; band < SPECTROGRAM_BANDS; ++band) {
        row[band] = float(spectrum_band(words, band)) / 255.f;
    }
    return row;
}

Rgba spectrogram_colour(float v) {
    // Below 0.05 only alpha grows, as v × 5100: the floor 0.01 gives 51.
    if (v < 0.05f) return colour(15.f, 20.f, 45.f, v * 20.f * 255.f);
    if (v < 0.3f) {
        const float t = (v - 0.05f) * 4.f;
        return colour(20.f + 70.f * t, 5.f + 15.f * t, 50.f + 90.f * t, 230.f);
    }
    if (v < 0.6f) {
        // Each segment's t runs 0..1 across it; v = 0.45 gives t = 0.5 and the colour (140, 25,
        // 175, 240).
        const float t = (v - 0.3f) / 0.3f;
        return colour(90.f + 100.f * t, 20.f + 10.f * t, 140.f + 70.f * t, 240.f);
    }
    if (v < 0.85f) {
        const float t = (v - 0.6f) * 4.f;
        return colour(190.f - 190.f * t, 30.f + 190.f * t, 210.f + 45.f * t, 255.f);
    }
    const float t = (v - 0.85f) / 0.15f;
    return colour(255.f * t, 220.f + 35.f * t, 255.f, 255.f);
}

float spectrogram_cell_level(const SpectrogramRow& row, int column) {
    // Columns 0..89 are spread over bands 0..15: column 45 gives pos ≈ 7.58, so bands 7 and 8
    // weighted about 0.42 and 0.58; column 89 gives exactly 15.
    const float pos = float(column) / float(SPECTROGRAM_CELLS - 1) * float(SPECTROGRAM_BANDS - 1);
    const std::size_t k = std::min(std::size_t(pos), SPECTROGRAM_BANDS - 1);
    const float f = pos - float(k);
    // n is k + 1 except at band 15, where it is 15 itself, so the index never passes the last
    // band.
    const std::size_t n = std::min(k, SPECTROGRAM_BANDS - 2) + 1;
    return std::clamp((1.f - f) * row[k] + f * row[n], 0.f, 1.f);
}

float spectrogram_height(float available) {
    return std::clamp(available, SPECTROGRAM_MIN_HEIGHT, SPECTROGRAM_MAX_HEIGHT);
}

std::size_t spectrogram_rows_for(float height) {
    const float rows = std::floor(height * 0.5f);
    if (!(rows > 0.f)) return 0;
    return std::min(std::size_t(rows), SPECTROGRAM_MAX_ROWS);
}

void SpectrogramHistory::push(const SpectrogramRow& row, std::size_t max_rows) {
    // The run length is taken before head_ moves, comparing the incoming row with the current
    // newest; an empty history or a different row restarts it at 1.
    same_ = count_ > 0 && rows_[head_] == row ? std::min(same_ + 1, SPECTROGRAM_MAX_ROWS) : 1;
    // head_ steps backwards (adding size − 1 keeps the unsigned value from wrapping below 0),
    // overwriting the oldest slot, so row(age) reads forwards from the newest.
    head_ = (head_ + SPECTROGRAM_MAX_ROWS - 1) % SPECTROGRAM_MAX_ROWS;
    rows_[head_] = row;
    count_ = std::min({count_ + 1, max_rows, SPECTROGRAM_MAX_ROWS});
}

bool SpectrogramHistory::still(const SpectrogramRow& row, std::size_t max_rows) const {
    // If every kept row equals `row`, a push only shifts identical rows; it still changes the
    // picture while count_ can grow, unless the row draws nothing.
    if (count_ == 0 || rows_[head_] != row || same_ < count_) return false;
    return count_ >= std::min(max_rows, SPECTROGRAM_MAX_ROWS) || spectrogram_row_silent(row);
}

bool spectrogram_row_silent(const SpectrogramRow& row) {
    // A cell lies between its two bands, so it is under the floor when both are.
    return std::all_of(row.begin(), row.end(), [](float level) { return !(level >= SPECTROGRAM_FLOOR); });
}

void draw_spectrogram_picture(Painter& painter, ImVec2 min, ImVec2 max, const SpectrogramHistory& history) {
    painter.rect_filled(min, max, SPECTROGRAM_BACKGROUND, SPECTROGRAM_ROUNDING);
    const float cell = (max.x - min.x) / float(SPECTROGRAM_CELLS);
    for (std::size_t age = 0; age < history.size(); ++age) {
        const SpectrogramRow& row = history.row(age);
        const float top = min.y + SPECTROGRAM_ROW_HEIGHT * float(age);
        for (int column = 0; column < SPECTROGRAM_CELLS; ++column) {
            const float v = spectrogram_cell_level(row, column);
            if (v < SPECTROGRAM_FLOOR) continue;
            const float left = min.x + cell * float(column);
            painter.rect_filled(ImVec2(left, top),
                                ImVec2(left + cell + SEAM, top + SPECTROGRAM_ROW_HEIGHT + SEAM),
                                spectrogram_colour(v), 0.f);
        }
    }
    // A 1-point stroke lying just inside the edge.
    painter.rect_outline(ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f),
                         SPECTROGRAM_OUTLINE, SPECTROGRAM_ROUNDING, 1.f);
}

}  // namespace varek
