#include <algorithm>

#include "dsp/braids_osc/braids_shapes.h"

namespace varek::braids {

namespace {

float audible_band(float f, float rate) {
    return clampf(f, 20.f, 0.45f * rate);
}

}  // namespace

// Lo-fi: a sample-and-hold of the sawtooth (rate reduction by timbre), then
// its byte XOR-ed with a pattern set by colour.
float toy(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float hold = 1.f + 63.f * in.timbre;
    s.hold_counter += 1.f;
    if (s.hold_counter >= hold) {
        s.hold_counter -= hold;
        s.hold_value = 2.f * p - 1.f;
    }
    float v = s.hold_value;
    const auto pattern = std::uint8_t(std::trunc(clampf(255.f * in.color, 0.f, 255.f)));
    if (pattern != 0) {
        const auto byte = std::uint8_t(std::trunc(clampf(127.f * v + 128.f, 0.f, 255.f)));
        v = (float(byte ^ pattern) - 128.f) / 127.f;
    }
    return clampf(v, -1.f, 1.f);
}

// Noise through a twice-run state-variable filter at the pitch; timbre is the
// resonance, colour sweeps low-pass -> band-pass -> high-pass.
float flt_noise(BraidsState& s, const ShapeInput& in) {
    const float n = 0.7f * noise_draw(s.rng);
    const float fc = audible_band(in.f, in.rate);
    const float k = std::sin(TWO_PI * fc / in.rate);
    const float q = std::max(1.f - 0.98f * in.timbre, 0.02f);
    float low = s.svf_low;
    float band = s.svf_band;
    for (int pass = 0; pass < 2; ++pass) {
        low += k * band;
        const float high = n - low - q * band;
        band += k * high;
    }
    s.svf_low = flush(low);
    s.svf_band = flush(band);
    const float high = n - s.svf_low - q * s.svf_band;
    if (in.color < 0.5f) {
        const float m = 2.f * in.color;
        return (1.f - m) * s.svf_low + m * s.svf_band;
    }
    const float m = 2.f * in.color - 1.f;
    return (1.f - m) * s.svf_band + m * high;
}

// Noise through two resonators, the second up to three octaves above the pitch.
float twin_pk(BraidsState& s, const ShapeInput& in) {
    const float n = flush(0.6f * noise_draw(s.rng));
    const float f1 = audible_band(in.f, in.rate);
    const float f2 = audible_band(f1 * std::exp2(3.f * in.color), in.rate);
    const float divisor = 2.f * (30.f * in.timbre + 1.f);
    const float y1 = resonator_step(f1, divisor, n, s.res_prev[0], in.rate);
    const float y2 = resonator_step(f2, divisor, n, s.res_prev[1], in.rate);
    return 0.6f * (y1 + y2);
}

// Random impulses (denser at low timbre) ringing three resonators.
float particle(BraidsState& s, const ShapeInput& in) {
    float excitation = 0.f;
    if (noise_draw(s.rng) > 2.f * in.timbre * in.timbre - 1.f) {
        noise_draw(s.rng);  // keeps the noise sequence in step with the design
        excitation = 0.8f;
    }
    const float fa = in.f * std::exp2(2.4f * in.color + 0.6f);
    const float fb = in.f * std::exp2(1.2f * in.color + 0.3f);
    const float y0 = resonator_step(audible_band(in.f, in.rate), 40.f, excitation, s.res_prev[0], in.rate);
    const float y1 = resonator_step(audible_band(fb, in.rate), 40.f, excitation, s.res_prev[1], in.rate);
    const float y2 = resonator_step(audible_band(fa, in.rate), 40.f, excitation, s.res_prev[2], in.rate);
    return 0.6f * (y0 + y1 + y2);
}

// Four decaying sine grains; a new one replaces the quietest every 50..5 ms
// (by timbre), its pitch scattered up to two octaves by colour.
float grain(BraidsState& s, const ShapeInput& in) {
    const float period = std::max(in.rate * (0.05f - 0.045f * in.timbre), 32.f);
    s.grain_counter += 1.f;
    if (s.grain_counter >= period) {
        s.grain_counter = 0.f;
        std::size_t quietest = 0;
        for (std::size_t j = 1; j < s.grains.size(); ++j)
            if (s.grains[quietest].amplitude > s.grains[j].amplitude) quietest = j;
        BraidsGrain& g = s.grains[quietest];
        g.amplitude = 1.f;
        g.phase = 0.f;
        g.frequency = in.f * std::exp2(in.color * noise_draw(s.rng));
    }
    const float decay = std::exp(-6.f / period);
    float sum = 0.f;
    for (BraidsGrain& g : s.grains) {
        if (g.amplitude <= 1e-4f) continue;
        advance(g.phase, g.frequency / in.rate);
        sum += g.amplitude * g.amplitude * std::sin(TWO_PI * g.phase);
        g.amplitude *= decay;
    }
    return 0.5f * sum;
}

}  // namespace varek::braids
