/*
 * Paints the response picture through Painter in back-to-front layers: background, grid, resonance
 * band, area under the curve, the curve in three strokes, the cutoff marker and the border.
 * Frequencies map to x over three decades, so 20 Hz, 200 Hz, 2 kHz and 20 kHz fall at 0, 1/3, 2/3
 * and the right edge; magnitudes, clamped to 0..1, rise from the bottom. draw_filter_response
 * wraps this in an ImGui item and records it in the widget registry.
 */
#include "widgets/filter_response.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "dsp/advanced_filter.h"
#include "widgets/filter_names.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

constexpr float LOW_HZ = 20.f;
constexpr float HIGH_HZ = 20000.f;
constexpr float ROUNDING = 4.f;

constexpr Rgba BACKGROUND{8, 12, 20};
constexpr Rgba FREQUENCY_GRID{90, 130, 170, 28};
constexpr float FREQUENCY_GRID_WIDTH = 0.6f;
constexpr std::array<float, 3> FREQUENCY_GRID_HZ = {100.f, 1000.f, 10000.f};
constexpr Rgba LEVEL_GRID{255, 255, 255, 10};
constexpr float LEVEL_GRID_WIDTH = 0.5f;
constexpr std::array<float, 3> LEVEL_GRID_AT = {0.25f, 0.5f, 0.75f};

// Resonance 0.04 and below shows no band.
constexpr float BAND_MIN_RESONANCE = 0.04f;
constexpr Rgba BAND_FILL{220, 150, 55};
constexpr Rgba BAND_EDGE{240, 175, 80};
constexpr float BAND_EDGE_WIDTH = 0.7f;

constexpr Rgba AREA_FILL{55, 150, 210, 22};
struct Stroke {
    Rgba colour;
    float width;
};
// Wide and faint first, the line itself last.
constexpr std::array<Stroke, 3> CURVE_STROKES = {
    Stroke{{92, 184, 226, 18}, 5.f}, Stroke{{130, 205, 245, 55}, 2.5f}, Stroke{{160, 220, 255}, 1.5f}};

constexpr Rgba MARKER_LINE{220, 170, 70, 140};
constexpr float MARKER_LINE_WIDTH = 1.f;
constexpr float MARKER_LINE_INSET = 2.f;
struct Disc {
    float radius;
    Rgba colour;
};
constexpr std::array<Disc, 3> MARKER_DISCS = {Disc{4.5f, {220, 160, 50, 45}}, Disc{2.8f, {240, 185, 80, 180}},
                                              Disc{1.5f, {255, 215, 120}}};

constexpr Rgba BORDER{70, 110, 150, 180};
constexpr float BORDER_WIDTH = 1.f;

float finite_or(float x, float fallback) {
    return std::isfinite(x) ? x : fallback;
}

Rgba with_alpha(Rgba colour, std::uint8_t alpha) {
    colour.a = alpha;
    return colour;
}

// The dsp display magnitude at the fixed FILTER_RESPONSE_RATE, clamped so a resonant peak above 1
// stays at the picture's top.
float magnitude(FilterMode mode, FilterModel model, float cutoff, float resonance, float hz) {
    return std::clamp(filter_response_magnitude(mode, model, cutoff, resonance, hz, FILTER_RESPONSE_RATE),
                      0.f, 1.f);
}

}  // namespace

float filter_response_x(float hz, float left, float width) {
    // The fraction of the three decades above 20 Hz: 2000 Hz gives log10(100) / 3 ≈ 0.667. A zero
    // hz gives a non-finite log and a negative hz gives NaN; both land on the left edge.
    const float octaves = std::log10(finite_or(hz, LOW_HZ) / LOW_HZ) / 3.f;
    return left + width * (std::isfinite(octaves) ? std::clamp(octaves, 0.f, 1.f) : 0.f);
}

float filter_response_frequency(int k) {
    // k = 0 gives 20 Hz, k = 79 gives 20 kHz and k = 40 gives about 20 × 1000^0.506 ≈ 660 Hz.
    return LOW_HZ * std::pow(1000.f, float(k) / float(FILTER_RESPONSE_POINTS - 1));
}

std::optional<ResonanceBand> resonance_band(float cutoff, float resonance) {
    // Written as !(>) so a NaN resonance also gives no band.
    if (!(resonance > BAND_MIN_RESONANCE)) return std::nullopt;
    // The width in octaves shrinks as resonance grows: 0.5 gives 1 / log2(14 × 0.25 + 0.5) = 1 / 2
    // = 0.5 octave. Below a resonance of about 0.19 the log turns negative, and the max turns that
    // into the widest band, 4 octaves.
    const float width =
        std::clamp(1.f / std::max(std::log2(14.f * resonance * resonance + 0.5f), 0.05f), 0.08f, 4.f);
    const float centre = finite_or(cutoff, LOW_HZ);
    ResonanceBand band;
    // The edges sit half the width either side of the cutoff: 1000 Hz with width 0.5 gives about
    // 841 Hz and 1189 Hz.
    band.low_hz = std::clamp(centre * std::exp2(-width * 0.5f), LOW_HZ, HIGH_HZ);
    band.high_hz = std::clamp(centre * std::exp2(width * 0.5f), LOW_HZ, HIGH_HZ);
    // The alphas grow with resonance to 52 and 100 at resonance 1; at 0.5 they are 26 and 50.
    band.fill_alpha = std::uint8_t(std::clamp(52.f * resonance, 0.f, 52.f));
    band.edge_alpha = std::uint8_t(std::clamp(100.f * resonance, 0.f, 100.f));
    return band;
}

void paint_filter_response(Painter& painter, ImVec2 min, ImVec2 max, int mode, int model, float cutoff,
                           float resonance) {
    // Out-of-range indices fall back to LowPass and Standard rather than being cast to an enum
    // value that does not exist.
    const FilterMode filter_mode = mode >= 0 && mode <= 8 ? FilterMode(mode) : FilterMode::LowPass;
    const FilterModel filter_model = model >= 0 && model <= 11 ? FilterModel(model) : FilterModel::Standard;
    const float left = min.x;
    const float top = min.y;
    const float bottom = max.y;
    const float width = max.x - min.x;
    const float height = max.y - min.y;
    const auto x = [&](float hz) { return filter_response_x(hz, left, width); };
    const auto y = [&](float m) { return bottom - height * m; };

    painter.rect_filled(min, max, BACKGROUND, ROUNDING);
    for (const float hz : FREQUENCY_GRID_HZ) {
        painter.line(ImVec2(x(hz), top), ImVec2(x(hz), bottom), FREQUENCY_GRID, FREQUENCY_GRID_WIDTH);
    }
    for (const float at : LEVEL_GRID_AT) {
        const float level = top + at * height;
        painter.line(ImVec2(left, level), ImVec2(max.x, level), LEVEL_GRID, LEVEL_GRID_WIDTH);
    }

    if (const auto band = resonance_band(cutoff, resonance)) {
        const float x_lo = x(band->low_hz);
        const float x_hi = x(band->high_hz);
        if (band->fill_alpha > 0) {
            painter.rect_filled(ImVec2(x_lo, top), ImVec2(x_hi, bottom),
                                with_alpha(BAND_FILL, band->fill_alpha), 0.f);
        }
        const Rgba edge = with_alpha(BAND_EDGE, band->edge_alpha);
        painter.line(ImVec2(x_lo, top), ImVec2(x_lo, bottom), edge, BAND_EDGE_WIDTH);
        painter.line(ImVec2(x_hi, top), ImVec2(x_hi, bottom), edge, BAND_EDGE_WIDTH);
    }

    std::array<ImVec2, FILTER_RESPONSE_POINTS> curve;
    for (int k = 0; k < FILTER_RESPONSE_POINTS; ++k) {
        const float m = magnitude(filter_mode, filter_model, cutoff, resonance, filter_response_frequency(k));
        // The evenly spaced x matches the log spacing of filter_response_frequency, so point k
        // lies exactly at filter_response_x of its own frequency.
        curve[std::size_t(k)] = ImVec2(left + width * float(k) / float(FILTER_RESPONSE_POINTS - 1), y(m));
    }
    // Each quad runs from the baseline up to two neighbouring curve points; one polygon under the
    // whole curve would not be convex.
    for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
        const ImVec2 quad[4] = {ImVec2(curve[k].x, bottom), ImVec2(curve[k + 1].x, bottom), curve[k + 1],
                                curve[k]};
        painter.convex_filled(quad, AREA_FILL);
    }
    // Segment by segment: a joined polyline grows long miter spikes where a
    // comb's curve turns sharply, far outside the picture.
    for (const Stroke& stroke : CURVE_STROKES) {
        for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
            painter.line(curve[k], curve[k + 1], stroke.colour, stroke.width);
        }
    }

    // The line stays inside the axis even for a cutoff outside 20 Hz..20 kHz.
    const float marker_x = x(std::clamp(finite_or(cutoff, LOW_HZ), LOW_HZ, HIGH_HZ));
    painter.line(ImVec2(marker_x, top + MARKER_LINE_INSET), ImVec2(marker_x, bottom - MARKER_LINE_INSET),
                 MARKER_LINE, MARKER_LINE_WIDTH);
    // The magnitude at the cutoff itself, as the engine sees it (also below 20 Hz).
    const ImVec2 marker(marker_x, y(magnitude(filter_mode, filter_model, cutoff, resonance, cutoff)));
    for (const Disc& disc : MARKER_DISCS) painter.circle_filled(marker, disc.radius, disc.colour);

    // Insetting by half the stroke width keeps the whole outline inside [min, max].
    const float inset = BORDER_WIDTH * 0.5f;
    painter.rect_outline(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset), BORDER,
                         ROUNDING, BORDER_WIDTH);
}

void draw_filter_response(int mode, int model, float cutoff, float resonance) {
    ImGui::Dummy(ImVec2(FILTER_RESPONSE_WIDTH, FILTER_RESPONSE_HEIGHT));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const bool hovered = ImGui::IsItemHovered();
    std::string tooltip(filter_model_label(model));
    tooltip += " / ";
    tooltip += filter_type_label(mode);
    record_last_item("filter_response", "filter_response", tooltip);
    // The registry record and the tooltip happen even when the item is out of view; only the
    // painting is skipped.
    if (ImGui::IsItemVisible()) {
        DrawListPainter painter(*ImGui::GetWindowDrawList());
        paint_filter_response(painter, min, max, mode, model, cutoff, resonance);
    }
    if (hovered) ImGui::SetTooltip("%s", tooltip.c_str());
}

}  // namespace varek
