/*
 * Computes the slice editor's geometry and paints its layers through a Painter. The geometry is
 * the waveform rectangle above the ruler strip and the handle squares. The layers are the backdrop
 * with peaks and tinted regions, each marker's line and handle, and then the outline and percent
 * ruler. Positions are fractions 0..1 of the waveform's width, mapped to pixels as min.x + width *
 * position.
 */
#include "editor/channel/slice_editor_picture.h"

#include <algorithm>
#include <array>
#include <string>

#include "editor/channel/slice_marker_edits.h"

namespace varek {
namespace {

constexpr Rgba SLICE_BACKGROUND{10, 15, 22};
constexpr Rgba PEAKS{40, 110, 180};
constexpr Rgba SLICE_OUTLINE{40, 50, 60};
constexpr Rgba REGION_NUMBER{255, 255, 255, 153};
// Regions take these colours in turn, so the fifth region repeats the first.
constexpr std::array<Rgba, 4> REGION_COLOURS{Rgba{100, 200, 255, 18}, Rgba{255, 160, 60, 18},
                                             Rgba{100, 255, 140, 18}, Rgba{220, 100, 255, 18}};
constexpr float SLICE_ROUNDING = 4.f;
constexpr float PEAK_SCALE = 0.46f;
// Region numbers sit 3 points below the handle row: 5 + 2 * 7 + 3 = 22 points below the waveform's
// top.
constexpr float REGION_NUMBER_TOP = SLICE_HANDLE_TOP + 2.f * SLICE_HANDLE_HALF + 3.f;

float width_of(const SliceRect& r) {
    return r.max.x - r.min.x;
}

}  // namespace

SliceRect slice_waveform_rect(ImVec2 area_min, ImVec2 area_max) {
    // Example: an area 120 points tall gives a waveform 102 tall. An area under 18 points tall
    // gets a waveform of zero height.
    return {area_min, ImVec2(area_max.x, std::max(area_min.y, area_max.y - SLICE_RULER_HEIGHT))};
}

SliceRect slice_handle_rect(const SliceRect& waveform, float position) {
    // A marker at either end keeps its whole handle over the waveform.
    const float x =
        std::clamp(waveform.min.x + width_of(waveform) * position, waveform.min.x + SLICE_HANDLE_HALF,
                   std::max(waveform.max.x - SLICE_HANDLE_HALF, waveform.min.x + SLICE_HANDLE_HALF));
    return {ImVec2(x - SLICE_HANDLE_HALF, waveform.min.y + SLICE_HANDLE_TOP),
            ImVec2(x + SLICE_HANDLE_HALF, waveform.min.y + SLICE_HANDLE_TOP + 2.f * SLICE_HANDLE_HALF)};
}

Rgba slice_region_colour(std::size_t region) {
    // Example: region 5 gets colour 5 % 4 = 1.
    return REGION_COLOURS[region % REGION_COLOURS.size()];
}

void draw_slice_backdrop(Painter& painter, const SliceRect& w, std::span<const float> peaks,
                         const std::vector<float>& markers) {
    painter.rect_filled(w.min, w.max, SLICE_BACKGROUND, SLICE_ROUNDING);
    const float width = width_of(w);
    if (!peaks.empty()) {
        // Each peak gets an equal column and a vertical line at its centre, at least 1 point
        // thick. Example: 500 points over 250 peaks gives step 2, with lines at 1, 3, 5 and so on.
        const float step = width / float(peaks.size());
        const float mid = (w.min.y + w.max.y) * 0.5f;
        // A peak of 1 spans 0.46 of the height on each side of the middle, 92% in all.
        const float half = PEAK_SCALE * (w.max.y - w.min.y);
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            const float x = w.min.x + step * (float(i) + 0.5f);
            painter.line(ImVec2(x, mid - half * peaks[i]), ImVec2(x, mid + half * peaks[i]), PEAKS,
                         std::max(step, 1.f));
        }
    }
    const std::vector<float> bounds = slice_region_bounds(markers);
    // Writing k + 1 < size avoids unsigned underflow when the bounds list is empty. Example:
    // bounds 0, 0.5, 1 give two regions, numbered 1 and 2.
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        const float left = w.min.x + width * bounds[k];
        painter.rect_filled(ImVec2(left, w.min.y), ImVec2(w.min.x + width * bounds[k + 1], w.max.y),
                            slice_region_colour(k), 0.f);
        // Under the row of handles, which sit on the regions' edges.
        painter.text(ImVec2(left + 4.f, w.min.y + REGION_NUMBER_TOP), std::to_string(k + 1), REGION_NUMBER,
                     12.f);
    }
}

void draw_slice_marker(Painter& painter, const SliceRect& w, std::size_t index, float position, bool hot) {
    // The line is drawn at the exact position, while the handle is clamped, so near an edge the
    // handle can sit up to 7 points off the line.
    const float x = w.min.x + width_of(w) * position;
    painter.line(ImVec2(x, w.min.y), ImVec2(x, w.max.y), SLICE_MARKER_COLOUR, 1.5f);
    const SliceRect handle = slice_handle_rect(w, position);
    painter.rect_filled(handle.min, handle.max, hot ? Rgba{255, 255, 255} : SLICE_MARKER_COLOUR, 3.f);
    painter.text_centred(ImVec2((handle.min.x + handle.max.x) * 0.5f, (handle.min.y + handle.max.y) * 0.5f),
                         std::to_string(index + 1), Rgba{0, 0, 0}, 10.f);
}

void draw_slice_frame(Painter& painter, const SliceRect& w) {
    // Outside the edge: the outline grows by half its width.
    painter.rect_outline(ImVec2(w.min.x - 0.5f, w.min.y - 0.5f), ImVec2(w.max.x + 0.5f, w.max.y + 0.5f),
                         SLICE_OUTLINE, SLICE_ROUNDING, 1.f);
    const float width = width_of(w);
    const float top = w.max.y + 2.f;
    // Eleven labels, 0% to 100% in steps of 10. The first is left-aligned and the last
    // right-aligned so that both stay within the waveform's width; the rest are centred on their
    // mark.
    for (int v = 0; v <= 100; v += 10) {
        const std::string label = std::to_string(v) + "%";
        const float x = w.min.x + width * float(v) / 100.f;
        if (v == 0) {
            painter.text(ImVec2(x, top), label, SLICE_DIM_TEXT, 9.f);
        } else if (v == 100) {
            painter.text_right(ImVec2(x, top), label, SLICE_DIM_TEXT, 9.f);
        } else {
            const float half = painter.text_size(label, 9.f).x * 0.5f;
            painter.text(ImVec2(x - half, top), label, SLICE_DIM_TEXT, 9.f);
        }
    }
}

}  // namespace varek
