/*
 * Draws the spectral gate's picture from sixteen band levels and turns the gate setting into a dB
 * threshold that the painter, the band count and the tooltip all test against.
 * spectral_gate_threshold_db is the one place that threshold is derived, so the tooltip's open
 * count and the bars dimmed in paint_spectral_gate_picture agree. Levels arrive as linear 0..1
 * values and are converted to dB with a −120 dB floor before any comparison.
 */
#include "editor/channel/fx_spectral_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/channel/fx_picture_kit.h"

namespace varek {
namespace {

// The 1e-6 floor keeps log10 finite on a zero level: silence reads as −120 dB, under every
// possible threshold.
float band_db(float level) {
    return 20.f * std::log10(std::max(level, 1e-6f));
}

}  // namespace

float spectral_gate_threshold_db(const FxParams& fx) {
    return -80.f * (1.f - clamp01(fx.spectral_gate.value()));
}

int open_spectral_bands(const BandLevels& levels, const FxParams& fx) {
    const float threshold = spectral_gate_threshold_db(fx);
    // Strictly above: a band exactly at the threshold counts as closed, matching the painter's db
    // <= threshold test.
    return int(std::count_if(levels.begin(), levels.end(), [&](float l) { return band_db(l) > threshold; }));
}

std::string spectral_gate_tooltip(const BandLevels& levels, const FxParams& fx) {
    char text[160];
    std::snprintf(
        text, sizeof(text),
        "Spectral Gate \u2014 %d/%d bands open  |  threshold: %.0f dB  |  tilt: %.2f  |  blur: %.0f%%%s",
        open_spectral_bands(levels, fx), int(SPECTROGRAM_BANDS), double(spectral_gate_threshold_db(fx)),
        double(fx.spectral_tilt.value()), double(fx.spectral_morph.value() * 100.f),
        fx.spectral_freeze.value() ? "  [FROZEN]" : "");
    return text;
}

void paint_spectral_gate_picture(Painter& painter, ImVec2 min, ImVec2 max, const BandLevels& levels,
                                 const FxParams& fx) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float g = clamp01(fx.spectral_gate.value());
    const float threshold = spectral_gate_threshold_db(fx);
    const float tilt = fx.spectral_tilt.value();
    const float blur = fx.spectral_morph.value();

    painter.rect_filled(min, max, Rgba{5, 9, 16}, 4.f);
    // The bottom 8 points are kept for the frequency ticks; bar heights map −80..0 dB onto the
    // remaining ha.
    const float ha = h - 8.f;
    const float base = min.y + ha;
    for (const float db : {-20.f, -40.f, -60.f}) {
        const float y = min.y + ha * (1.f - clamp01((80.f + db) / 80.f));
        painter.line(ImVec2(min.x + 2.f, y), ImVec2(max.x - 2.f, y), Rgba{255, 255, 255, 10}, 0.5f);
    }

    // Sixteen bars with 2-point gaps end exactly at the right edge: with w = 220, bw = 11.875 and
    // pitch = 13.875, so the last bar spans 208.125..220.
    const float bw = (w - 30.f) / 16.f;
    const float pitch = bw + 2.f;
    for (std::size_t k = 0; k < SPECTROGRAM_BANDS; ++k) {
        const float x = min.x + float(k) * pitch;
        const float db = band_db(levels[k]);
        const float n = clamp01((80.f + db) / 80.f);
        const float top = base - std::max(ha * n, 1.5f);
        if (db <= threshold) {
            painter.rect_filled(ImVec2(x, top), ImVec2(x + bw, base),
                                Rgba{20, 32, 60, alpha_of(std::clamp(n * 55.f + 8.f, 0.f, 255.f))}, 2.f);
            continue;
        }
        const float t = float(k) / 15.f;
        const Rgba colour{std::uint8_t(20.f + 15.f * t), std::uint8_t(170.f + 70.f * t),
                          std::uint8_t(230.f - 50.f * t), 255};
        // Tilt weighs low bands down and high bands up: with tilt 0.5, band 0 gets 0.5 and band 15
        // gets 1.5, clamped to 0..2 before the 0.3 alpha floor.
        const float tf = std::clamp((2.f * t - 1.f) * tilt + 1.f, 0.f, 2.f);
        const std::uint8_t a = alpha_of(std::clamp(n * tf, 0.3f, 1.f) * 210.f);
        painter.rect_filled(ImVec2(x - 1.f, top - 2.f), ImVec2(x + bw + 1.f, base),
                            with_alpha(colour, std::uint8_t(std::min(a / 6, 28))), 2.f);
        painter.rect_filled(ImVec2(x, top), ImVec2(x + bw, base), with_alpha(colour, a), 2.f);
        painter.rect_filled(ImVec2(x, top), ImVec2(x + bw, top + 2.f),
                            Rgba{std::uint8_t(std::min(colour.r + 50, 255)),
                                 std::uint8_t(std::min(colour.g + 20, 255)), 255, a},
                            1.f);
        if (blur > 0.05f) {
            painter.rect_filled(ImVec2(x - 2.f, top + 2.f), ImVec2(x + bw + 2.f, base),
                                Rgba{60, 200, 220, alpha_of(std::clamp(blur * 30.f, 0.f, 255.f))}, 3.f);
        }
    }

    // The gate line sits at height g on the bars' scale, because a threshold of −80·(1−g) dB
    // normalises to exactly g.
    const float yg = base - ha * g;
    painter.line(ImVec2(min.x + 2.f, yg), ImVec2(max.x - 6.f, yg), Rgba{255, 160, 30, 190}, 1.2f);
    const ImVec2 handle[3] = {ImVec2(max.x - 5.f, yg), ImVec2(max.x - 10.f, yg - 3.5f),
                              ImVec2(max.x - 10.f, yg + 3.5f)};
    painter.convex_filled(handle, Rgba{255, 160, 30, 210});

    for (const float hz : {100.f, 250.f, 500.f, 1000.f, 2000.f, 5000.f, 10000.f}) {
        // 7.643856 is log2(200), so the tick axis runs from 80 Hz at the left edge to 16 kHz at
        // the right.
        const float x = min.x + clamp01(std::log2(hz / 80.f) / 7.643856f) * w;
        painter.line(ImVec2(x, base + 1.f), ImVec2(x, base + 6.f), Rgba{100, 130, 170, 55}, 0.8f);
    }
    const Rgba outline = fx.spectral_freeze.value() ? Rgba{220, 160, 30, 200} : Rgba{40, 80, 110, 160};
    painter.rect_outline(ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f), outline, 4.f,
                         1.f);
}

}  // namespace varek
