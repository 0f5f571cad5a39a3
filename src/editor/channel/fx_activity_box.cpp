/*
 * Paints the ring modulator's and frequency shifter's picture with a few pure helpers.
 * activity_carrier_cycles and activity_carrier shape the carrier trace, and activity_sidebands
 * places the two spectrum lines. sideband_caption_centres keeps the sideband captions apart and
 * inside the box. paint_activity_box calls them each frame with the GUI clock, so the traces
 * scroll as seconds grows; nothing is kept between calls.
 */
#include "editor/channel/fx_activity_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "editor/channel/fx_captions.h"
#include "editor/channel/fx_picture_kit.h"

namespace varek {
namespace {

constexpr float TWO_PI = 2.f * std::numbers::pi_v<float>;
constexpr float INPUT_LINE_HZ = 800.f;
constexpr Rgba SIDEBAND_TEXT{180, 140, 50, 160};
constexpr float SIDEBAND_TEXT_SIZE = 7.f;
constexpr int WAVE_POINTS = 80;
constexpr const char* WAVE_CAPTIONS[] = {"Sine", "Tri", "Sqr", "Saw", "Pls"};

}  // namespace

float activity_carrier_cycles(float frequency) {
    // A 1000 Hz carrier gives 4 cycles, 500 Hz gives 2.5, and 200 Hz or less gives 1.5.
    if (frequency > 800.f) return 4.f;
    if (frequency > 200.f) return 2.5f;
    return 1.5f;
}

float activity_carrier(int wave, float f) {
    switch (wave) {
        // Triangle: rises from 0 to 1 at a quarter, falls to -1 at three quarters, and climbs back
        // to 0 at 1.
        case 1:
            if (f < 0.25f) return 4.f * f;
            if (f < 0.75f) return 2.f - 4.f * f;
            return 4.f * f - 4.f;
        case 2:
            return f < 0.5f ? 1.f : -1.f;
        case 3:
            return 2.f * f - 1.f;
        case 4:
            return f < 0.25f ? 1.f : -1.f;
        // Sine for 0 and for any value not listed.
        default:
            return std::sin(TWO_PI * f);
    }
}

CaptionCentres sideband_caption_centres(float lower_x, float upper_x, float lower_width, float upper_width,
                                        float gap, float left, float right) {
    CaptionCentres at{lower_x, upper_x};
    // The centres count as too close when they are nearer than half of both widths plus the gap.
    // For example, centres 100 and 110 with widths 20 and 20 and a gap of 2 need 22 between them.
    // They become 94 and 116, exactly 22 apart around 105.
    if (upper_x - lower_x < 0.5f * (lower_width + upper_width) + gap) {
        const float middle = 0.5f * (lower_x + upper_x);
        at.lower = middle - 0.5f * gap - 0.5f * lower_width;
        at.upper = middle + 0.5f * gap + 0.5f * upper_width;
    }
    // Held inside, the pair moved together so that it keeps its gap.
    const float past_right = at.upper + 0.5f * upper_width - right;
    if (past_right > 0.f) {
        at.lower -= past_right;
        at.upper -= past_right;
    }
    // This is checked after the right edge, so a pair wider than left..right ends with its left
    // edge held.
    const float past_left = left - (at.lower - 0.5f * lower_width);
    if (past_left > 0.f) {
        at.lower += past_left;
        at.upper += past_left;
    }
    return at;
}

Sidebands activity_sidebands(float frequency) {
    // Around the 800 Hz line, a 300 Hz carrier gives 500 and 1100, and a 900 Hz carrier gives 100
    // and 1700. The lower sideband is kept at 20 Hz or more, and both stay at 10 kHz or less.
    return Sidebands{std::clamp(std::fabs(INPUT_LINE_HZ - frequency), 20.f, 10000.f),
                     std::min(INPUT_LINE_HZ + frequency, 10000.f)};
}

bool paint_activity_box(Painter& painter, ImVec2 min, ImVec2 max, const ActivityInputs& in, float seconds) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float m = clamp01(in.mix);
    // An out-of-range wave draws as a sine and keeps the WAVE_CAPTIONS index in bounds.
    const int wave = in.wave >= 0 && in.wave <= 4 ? in.wave : 0;
    // Below 2 % mix the picture does not animate, so returning false tells the caller no further
    // frame is needed.
    if (m < 0.02f) {
        anchored_text(painter, ImVec2(min.x + w * 0.5f, min.y + h * 0.5f), TextAnchor::Centre, "BYPASS",
                      Rgba{120, 140, 160, 130}, 11.f);
        return false;
    }

    // The top 56 % of the box holds the waves, centred on yc at 28 % of the height.
    const float area = 0.56f * h;
    const float yc = min.y + 0.28f * h;
    painter.line(ImVec2(min.x + 2.f, yc), ImVec2(max.x - 2.f, yc), Rgba{60, 80, 100, 100}, 0.5f);
    const float cycles = activity_carrier_cycles(in.frequency);
    const float offset = seconds * cycles / 160.f;
    std::array<ImVec2, WAVE_POINTS> input{};
    std::array<ImVec2, WAVE_POINTS> carrier{};
    std::array<ImVec2, WAVE_POINTS> result{};
    for (int i = 0; i < WAVE_POINTS; ++i) {
        const float u = float(i) / float(WAVE_POINTS - 1);
        const float x = min.x + w * u;
        // The input is three sine cycles across the box, drifting at 0.4 cycles per second.
        const float c = std::sin(TWO_PI * (0.4f * seconds + 3.f * u));
        const float phase = u * cycles + offset;
        const float g = activity_carrier(wave, phase - std::floor(phase));
        // The mix crossfades the dry input with input times carrier; at mix 1 only the product
        // remains.
        const float r = (1.f - m) * c + m * c * g;
        input[std::size_t(i)] = ImVec2(x, yc - 0.44f * 0.72f * area * c);
        carrier[std::size_t(i)] = ImVec2(x, yc - 0.22f * area * g);
        result[std::size_t(i)] = ImVec2(x, yc - 0.44f * 0.82f * area * r);
    }
    // The input trace fades as the mix rises, down to 15 at mix 1.
    const std::uint8_t input_alpha = alpha_of(std::clamp(100.f * (1.f - 0.85f * m), 0.f, 120.f));
    if (input_alpha > 10) painter.polyline(input, Rgba{70, 130, 220, input_alpha}, 1.f, false);
    painter.polyline(carrier, Rgba{50, 180, 160, 55}, 1.f, false);
    const std::uint8_t result_alpha = alpha_of(std::clamp(230.f * m, 0.f, 230.f));
    const std::uint8_t glow_alpha = alpha_of(0.22f * float(result_alpha));
    if (glow_alpha > 0) painter.polyline(result, Rgba{220, 150, 30, glow_alpha}, 3.5f, false);
    if (result_alpha > 0) painter.polyline(result, Rgba{250, 190, 60, result_alpha}, 1.5f, false);

    const float divider = min.y + 0.56f * h;
    painter.line(ImVec2(min.x + 4.f, divider), ImVec2(max.x - 4.f, divider), Rgba{60, 90, 120, 120}, 0.5f);
    const float s = max.y - divider;
    auto x_of = [&](float hz) {
        // Log scale from 20 Hz at the left to 10 kHz at the right (10000 / 20 = 500); 800 Hz lands
        // at about 59 % of the width.
        return min.x + w * clamp01(std::log10(std::clamp(hz, 20.f, 10000.f) / 20.f) / std::log10(500.f));
    };
    // The input line shrinks to 10 % of its full 0.7 s height at mix 1 and is skipped under 1
    // point.
    const float input_height = (1.f - 0.9f * m) * 0.7f * s;
    if (input_height > 1.f) {
        const float x = x_of(INPUT_LINE_HZ);
        painter.line(ImVec2(x, max.y), ImVec2(x, max.y - input_height),
                     Rgba{80, 150, 240, alpha_of(std::clamp(180.f * (1.f - 0.9f * m), 0.f, 180.f))}, 2.5f);
    }
    const Sidebands sidebands = activity_sidebands(in.frequency);
    const std::uint8_t band_alpha = alpha_of(std::clamp(220.f * m, 0.f, 220.f));
    const struct {
        float hz;
        float gain;
    } bands[] = {{sidebands.lower, 0.82f}, {sidebands.upper, 1.f}};
    for (const auto& band : bands) {
        const float hs = std::max(m * 0.85f * s, 0.f) * band.gain;
        if (hs < 1.f) continue;
        const float x = x_of(band.hz);
        // Each band is drawn as a wide faint glow, a bright core, and a short tick at its top.
        painter.line(ImVec2(x, max.y), ImVec2(x, max.y - hs),
                     Rgba{210, 140, 30, alpha_of(std::clamp(0.28f * float(band_alpha), 0.f, 255.f))}, 5.f);
        painter.line(ImVec2(x, max.y), ImVec2(x, max.y - hs), Rgba{245, 185, 55, band_alpha}, 2.f);
        painter.line(ImVec2(x - 2.5f, max.y - hs), ImVec2(x + 2.5f, max.y - hs),
                     Rgba{255, 215, 100, band_alpha}, 1.5f);
    }
    painter.line(ImVec2(min.x + 2.f, max.y - 0.88f * s), ImVec2(max.x - 2.f, max.y - 0.88f * s),
                 Rgba{50, 70, 90, 80}, 0.4f);

    anchored_text(painter, ImVec2(min.x + 4.f, min.y + 3.f), TextAnchor::LeftTop, WAVE_CAPTIONS[wave],
                  Rgba{80, 210, 190, 190}, 8.5f);
    anchored_text(painter, ImVec2(max.x - 3.f, min.y + 3.f), TextAnchor::RightTop,
                  carrier_frequency_caption(in.frequency), Rgba{200, 200, 200, 160}, 8.f);
    if (in.stereo > 0.02f) {
        anchored_text(painter, ImVec2(max.x - 3.f, max.y - 2.f), TextAnchor::RightBottom,
                      stereo_phase_caption(in.stereo), Rgba{180, 120, 255, 200}, 7.5f);
    }
    // Sideband captions appear only above 10 % mix, fitted 2 points apart and within 1 point of
    // each side.
    if (m > 0.1f) {
        const std::string lower = sideband_caption(sidebands.lower);
        const std::string upper = sideband_caption(sidebands.upper);
        const CaptionCentres at = sideband_caption_centres(
            x_of(sidebands.lower), x_of(sidebands.upper), painter.text_size(lower, SIDEBAND_TEXT_SIZE).x,
            painter.text_size(upper, SIDEBAND_TEXT_SIZE).x, 2.f, min.x + 1.f, max.x - 1.f);
        anchored_text(painter, ImVec2(at.lower, max.y - 1.f), TextAnchor::CentreBottom, lower, SIDEBAND_TEXT,
                      SIDEBAND_TEXT_SIZE);
        anchored_text(painter, ImVec2(at.upper, max.y - 1.f), TextAnchor::CentreBottom, upper, SIDEBAND_TEXT,
                      SIDEBAND_TEXT_SIZE);
    }
    return true;
}

}  // namespace varek
