/*
 * Computes the preview curve from parameter values alone: waveform_inputs copies the stored
 * indices and values, waveform_sample maps a position across up to eight cycles and picks a
 * formula by the shown synthesis type, and waveform_points samples 256 such values into the
 * rectangle for draw_waveform_preview to paint. The shown_* helpers turn stored indices into the
 * choices drawn, and the tooltip names the same choices.
 */
#include "editor/channel/waveform_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editor/channel/osc_choices.h"
#include "params/channel_enums.h"

namespace varek {
namespace {

constexpr float PI = 3.1415927f;

float frac(float x) {
    // frac(-0.25) is 0.75, not -0.25.
    return x - std::floor(x);
}

float clamp1(float v) {
    return std::clamp(v, -1.f, 1.f);
}

// To an unsigned 32-bit count: negative and not-a-number give 0, the top
// saturates.
std::uint32_t sat(float x) {
    if (!(x > 0.f)) return 0;
    if (x >= 4294967295.f) return 4294967295u;
    return std::uint32_t(x);
}

float saw(float x) {
    return 2.f * frac(x) - 1.f;
}

float triangle(float p) {
    return p < 0.5f ? 4.f * p - 1.f : 3.f - 4.f * p;
}

// A step of hashed noise in -1..1; `shift` varies the hash between the two
// noise pictures.
float hashed_step(std::uint32_t n, int shift) {
    // The product wraps modulo 2^32 as unsigned arithmetic does; dividing by 2^32 maps the hash to
    // 0..1 before the shift to −1..1.
    const std::uint32_t hash = (n >> shift) ^ (n * 2654435761u);
    return 2.f * float(hash) / 4294967296.f - 1.f;
}

// p is the phase 0..1 within a cycle, theta the same phase in radians, T the timbre and C the
// colour; any model number outside 0..25 falls to the last formula.
float braids_sample(int model, float p, float theta, float T, float C) {
    switch (model) {
        case 0: {  // CSaw
            // The staircase has floor(4C) + 2 steps, so C = 0.5 quantises the ramp to quarters; T
            // blends from the plain ramp to the staircase.
            const float s = float(sat(4.f * C) + 2);
            const float q = std::floor(p * s) / s;
            return (1.f - T) * (2.f * p - 1.f) + T * (2.f * q - 1.f);
        }
        case 1:  // Morph
            return (p < 0.3f + 0.4f * T ? T : -T) + (1.f - T) * std::sin(theta);
        case 2:  // SawSq
            return (p < 0.3f + 0.4f * C ? T : -T) + (1.f - T) * (2.f * p - 1.f);
        case 3: {  // SinFold
            float a = std::fabs(std::sin(theta) * (1.f + 4.5f * T));
            // A remainder by 2 of the non-negative a, then folded into a 0..1..0 triangle: with T
            // = 1 at a sine peak, a = 5.5 becomes 1.5, then 0.5, and the output is 0.
            a = a - 2.f * std::trunc(a / 2.f);
            return 2.f * (a < 1.f ? a : 2.f - a) - 1.f;
        }
        case 4: {  // Buzz
            // floor(8T) + 1 harmonics: T = 0.5 gives 5, T = 0 a single sine scaled to 0.65.
            const std::uint32_t m = sat(8.f * T) + 1;
            float sum = 0.f;
            for (std::uint32_t l = 1; l <= m; ++l) sum += std::sin(float(l) * theta) / float(l);
            return clamp1(0.65f * sum);
        }
        case 5:  // 3×Saw
            return clamp1((saw(p) + T * saw(2.f * p) + 0.5f * C * saw(4.f * p)) /
                          (T + 1.f + 0.5f * C + 0.001f));
        case 6: {  // Harmo
            // floor(6T) + 2 partials falling as 1/b^(C+1): C = 0 gives 1/b, C = 1 gives 1/b².
            const std::uint32_t m = sat(6.f * T) + 2;
            float sum = 0.f;
            for (std::uint32_t b = 1; b <= m; ++b)
                sum += std::sin(float(b) * theta) / std::pow(float(b), C + 1.f);
            return clamp1(0.5f * sum);
        }
        case 7:
        case 8:
        case 9: {  // FM, FeedFM, ChaosFM
            // Model 7 has no feedback; 8 and 9 add 1.6·T·sin(1.7θ) and draw alike. The modulator
            // ratio is 1 + floor(6C), so C = 0.5 gives 4.
            const float feedback = model == 7 ? 0.f : 0.4f * 4.f * T * std::sin(1.7f * theta);
            const float inner = std::sin((1.f + std::floor(6.f * C)) * theta + feedback);
            return clamp1(std::sin(theta + 4.f * T * inner));
        }
        case 10:
        case 11:
        case 12: {  // WTable, WLine, WMap
            const float tri = triangle(p);
            // Below T = 0.5 a sine fades into the triangle, above it the triangle fades into the
            // ramp; at 0.5 both give the bare triangle, and models 10 to 12 draw alike.
            if (T < 0.5f) return (1.f - 2.f * T) * std::sin(theta) + 2.f * T * tri;
            return (2.f - 2.f * T) * tri + (2.f * T - 1.f) * (2.f * p - 1.f);
        }
        case 13: {  // Swarm
            // floor(3C) + 3 sines (4 at C = 0.5), each detuned by (i/n − 0.5)·0.15·T, within ±7.5
            // % of the fundamental at T = 1.
            const std::uint32_t n = sat(3.f * C) + 3;
            float sum = 0.f;
            for (std::uint32_t i = 0; i < n; ++i) {
                sum += std::sin(theta * (1.f + 0.15f * T * (float(i) / float(n) - 0.5f)));
            }
            return clamp1(sum / float(n));
        }
        case 14: {  // 3×Ring
            const float a = std::sin(theta);
            const float b = std::sin((2.f * T + 2.f) * theta);
            const float c = std::sin((3.f * C + 3.f) * theta);
            return clamp1(0.6f * (a * b + C * b * c));
        }
        case 15:  // Toy
            return p < 0.3f + 0.4f * T ? 1.f : -1.f;
        case 16:  // FltNoise: the same 24 steps in every cycle
            return hashed_step(sat(24.f * p), 5);
        case 17:  // TwinPk
            return (0.5f + 0.3f * C) * std::sin(theta) +
                   (0.5f - 0.3f * C) * std::sin((3.f * T + 1.f) * theta);
        case 18:
        case 19: {  // Particle, Grain
            // Each cycle holds 3 + 5T bursts; a grain fills the first g of a burst, 0.08 to 0.2
            // for C from 0 to 1, and the rest is silent.
            const float f = frac(p * (3.f + 5.f * T));
            const float g = 0.08f + 0.12f * C;
            if (f >= g) return 0.f;
            const float u = f / g;
            return std::sin(PI * u) * std::sin(6.f * PI * u);
        }
        case 20: {  // VOSIM
            // A pulse over the first 55 % of the cycle under a squared decaying envelope: at p =
            // 0.275 e is 0.5 and the envelope 0.25.
            if (p >= 0.55f) return 0.f;
            const float e = 1.f - p / 0.55f;
            return e * e * std::sin((2.f + 4.f * T) * theta);
        }
        case 21:
        case 22:  // Vowel, VowelFOF
            return clamp1(0.65f * std::sin((T + 1.f) * theta) + 0.35f * std::sin((4.f * C + 2.5f) * theta));
        case 23:  // ResLP
            return (1.f - 0.6f * C) * (2.f * p - 1.f) + 0.6f * C * std::sin((3.f * T + 1.f) * theta);
        case 24:  // ResBP
            return std::exp(-p * std::max(5.f - 4.f * C, 0.5f)) * std::sin((2.f * T + 1.f) * theta);
        case 25:  // Lorenz
            return 0.6f * (std::sin((3.f * T + 1.f) * theta) + 0.4f * std::sin((4.f * C + 2.7f) * theta));
        default:  // Rössler
            return clamp1(std::sin((2.f * T + 0.5f) * theta) + 0.5f * std::sin((3.f * C + 1.3f) * theta));
    }
}

float basic_sample(int wave, float p, float phi, float theta, float pwm) {
    switch (wave) {
        case 1:
            return triangle(p);
        case 2:
            return p < pwm ? 1.f : -1.f;
        case 3:
            return 2.f * p - 1.f;
        case 4:
            return hashed_step(sat(20.f * phi), 7);  // new steps in every cycle
        default:
            return std::sin(theta);
    }
}

constexpr Rgba BACKGROUND{8, 12, 20, 255};
constexpr Rgba CENTRE_LINE{255, 255, 255, 20};
constexpr Rgba GRID{90, 130, 170, 18};
constexpr Rgba FILL{160, 235, 130, 9};
constexpr Rgba GLOW_WIDE{150, 230, 110, 12};
constexpr Rgba GLOW{165, 240, 130, 48};
constexpr Rgba CURVE{168, 242, 140, 255};
constexpr Rgba OUTLINE{70, 110, 90, 180};
constexpr float ROUNDING = 4.f;

}  // namespace

WaveformInputs waveform_inputs(const OscillatorParams& osc) {
    WaveformInputs in;
    in.wave = osc.wave.index();
    in.synth_type = osc.synthesis_type.index();
    in.braids_model = osc.braids_wave.index();
    in.pwm = osc.pwm.value();
    in.sync = osc.sync.value();
    in.timbre = osc.timbre.value();
    in.color = osc.color.value();
    return in;
}

float waveform_sample(const WaveformInputs& in, float t) {
    // Sync 1 gives 2 cycles across the picture; from sync 4 up the count stays at 8.
    const float cycles = std::min(2.f * in.sync, 8.f);
    const float phi = t * cycles;
    // phi is the phase across the picture and p its part within a cycle: with 2 cycles, t = 0.8
    // gives phi 1.6 and p 0.6.
    const float p = frac(phi);
    const float theta = 2.f * PI * p;
    // Braids and Granular have shapes of their own; every other type, FM and ring among them,
    // draws the basic wave.
    switch (shown_synth_type(in.synth_type)) {
        case SynthType::Braids:
            return braids_sample(shown_braids_model(in.braids_model), p, theta, in.timbre, in.color);
        case SynthType::Granular:
            return 0.8f * std::sin(theta);
        default:
            return basic_sample(shown_osc_wave(in.wave), p, phi, theta, in.pwm);
    }
}

WaveformPoints waveform_points(const WaveformInputs& in, ImVec2 min, ImVec2 max) {
    const float w = max.x - min.x;
    const float cy = min.y + (max.y - min.y) / 2.f;
    const float amplitude = (max.y - min.y) / 2.f - WAVEFORM_PREVIEW_INSET;
    WaveformPoints points{};
    for (int k = 0; k < WAVEFORM_PREVIEW_POINTS; ++k) {
        // t reaches exactly 1 at k = 255, so the first and last points sit on the left and right
        // edges.
        const float t = float(k) / float(WAVEFORM_PREVIEW_POINTS - 1);
        const float v = waveform_sample(in, t);
        // Screen y grows downward, so +1 is drawn above the centre; the clamp catches models that
        // overshoot.
        const float y = std::clamp(cy - amplitude * v, min.y + 1.f, max.y - 1.f);
        points[std::size_t(k)] = ImVec2(min.x + t * w, y);
    }
    return points;
}

void draw_waveform_preview(Painter& painter, ImVec2 min, ImVec2 max, const WaveformInputs& in) {
    painter.rect_filled(min, max, BACKGROUND, ROUNDING);
    const float w = max.x - min.x;
    const float cy = min.y + (max.y - min.y) / 2.f;
    painter.line(ImVec2(min.x, cy), ImVec2(max.x, cy), CENTRE_LINE, 0.5f);
    for (float f : {0.25f, 0.5f, 0.75f}) {
        painter.line(ImVec2(min.x + f * w, min.y), ImVec2(min.x + f * w, max.y), GRID, 0.5f);
    }
    const WaveformPoints points = waveform_points(in, min, max);
    for (const ImVec2& point : points) painter.line(ImVec2(point.x, cy), point, FILL, 1.f);
    // Drawn widest first, so the 1.5-point curve lies on top of both glows.
    painter.polyline(points, GLOW_WIDE, 5.f, false);
    painter.polyline(points, GLOW, 2.5f, false);
    painter.polyline(points, CURVE, 1.5f, false);
    painter.rect_outline(ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f), OUTLINE,
                         ROUNDING, 1.f);
}

std::string waveform_tooltip(const WaveformInputs& in) {
    // The wave name is looked up for every type, though only the basic, FM and ring branches use
    // it.
    const std::string wave(OSC_WAVE_NAMES[std::size_t(shown_osc_wave(in.wave))]);
    switch (shown_synth_type(in.synth_type)) {
        case SynthType::Fm:
            return "FM  carrier: " + wave;
        case SynthType::Ring:
            return "Ring  carrier: " + wave;
        case SynthType::Cluster:
            return "Cluster oscillator";
        case SynthType::Braids:
            return "Braids: " +
                   std::string(BRAIDS_MODEL_LABELS[std::size_t(shown_braids_model(in.braids_model))]);
        case SynthType::Granular:
            return "Granular";
        default:
            return wave;
    }
}

}  // namespace varek
