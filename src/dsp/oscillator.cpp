#include "dsp/oscillator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "dsp/fast_sine.h"
#include "dsp/float4.h"
#include "dsp/flush.h"

namespace varek {

namespace {

// The frequency never falls below this, so strong negative FM cannot run the
// oscillator backwards.
constexpr float MIN_FREQUENCY = 0.1f;

float wrap(float x) {
    const float r = x - std::trunc(x);
    return r < 0.f ? r + 1.f : r;
}

// Two-sample polynomial step correction around a discontinuity at phase 0.
float poly_blep(float p, float dt) {
    if (p < dt) {
        const float t = p / dt;
        return 2.f * t - t * t - 1.f;
    }
    if (p > 1.f - dt) {
        const float t = (p - 1.f) / dt;
        return t * t + 2.f * t + 1.f;
    }
    return 0.f;
}

constexpr OscWave NOT_A_WAVE = OscWave(255);

// One step of the phases: the master runs at the base frequency; each of its
// wraps restarts the audible phase (hard sync). The restart lands where the
// slave would be had it restarted at the exact instant of the wrap, so at
// ratio 1 the audible phase is the master's and every cycle keeps its exact
// length (a restart on the sample grid would jitter the period by up to a
// sample and undo the band-limiting). Returns the audible phase's step.
[[gnu::always_inline]] inline float advance_phase(float& phase, float& sync_phase, float inc,
                                                  float sync_ratio) {
    const float dt = inc * sync_ratio;
    if (sync_ratio == 1.f && inc < 1.f && phase == sync_phase && sync_phase >= 0.f && sync_phase < 1.f) {
        // The usual case, no sync: both phases in [0, 1) and equal, a
        // step below 1. Either branch below then gives the master's new
        // phase exactly, and the wrap has nothing to do.
        sync_phase += inc;
        if (sync_phase >= 1.f) sync_phase -= 1.f;
        phase = sync_phase;
    } else {
        sync_phase += inc;
        if (sync_phase >= 1.f) {
            sync_phase -= 1.f;
            phase = wrap(sync_phase * sync_ratio);
        } else {
            phase = wrap(phase + dt);
        }
    }
    return dt;
}

// The shaped waves of a phase already wrapped into [0, 1].
float triangle_wave(float p) {
    return p < 0.25f ? 4.f * p : p < 0.75f ? 2.f - 4.f * p : 4.f * p - 4.f;
}

float square_wave(float p, float dt, float pulse_width) {
    const float w = std::clamp(pulse_width, 0.01f, 0.99f);
    return (p < w ? 1.f : -1.f) + poly_blep(p, dt) - poly_blep(wrap(p + 1.f - w), dt);
}

float sawtooth_wave(float p, float dt) {
    return 2.f * p - 1.f - poly_blep(p, dt);
}

// One oscillator's running state in locals, and one step of it for the
// triangle, the sawtooth or the noise (anything else gives silence).
struct OscillatorRun {
    float phase, sync_phase, frequency, sample_rate;
    DcBlocker dc;
    Xoshiro128Plus noise;

    template <OscWave W>
    float step(float fm, float pm, float sync_ratio) {
        const float inc = std::max(frequency + fm, MIN_FREQUENCY) / sample_rate;
        const float dt = advance_phase(phase, sync_phase, inc, sync_ratio);
        float y = 0.f;
        if constexpr (W == OscWave::Triangle) {
            y = triangle_wave(wrap(phase + pm));
        } else if constexpr (W == OscWave::Sawtooth) {
            y = sawtooth_wave(wrap(phase + pm), dt);
        } else if constexpr (W == OscWave::Noise) {
            y = noise.next_bipolar();
        }
        return dc.process(y);
    }
};

// The same operations as above on four samples at once, so each lane gives
// the scalar result bit for bit. The phases must lie within +-2^22, where
// truncation through 32-bit integers is exact.
Float4 wrap4(Float4 x) {
    // The integer round trip loses the sign of a zero that std::trunc
    // keeps; x's sign bit puts it back (a non-zero result has it already).
    Int4 t_bits, x_bits;
    Float4 t = to_float4(truncate4(x));
    std::memcpy(&t_bits, &t, sizeof t);
    std::memcpy(&x_bits, &x, sizeof x);
    t_bits |= x_bits & splat4i(std::int32_t(0x80000000u));
    std::memcpy(&t, &t_bits, sizeof t);
    const Float4 r = x - t;
    return r < 0.f ? r + 1.f : r;
}

Float4 poly_blep4(Float4 p, Float4 dt) {
    const Float4 rise = p / dt;
    const Float4 fall = (p - 1.f) / dt;
    const Float4 before = 2.f * rise - rise * rise - 1.f;
    const Float4 after = fall * fall + 2.f * fall + 1.f;
    return p < dt ? before : (p > 1.f - dt ? after : splat4(0.f));
}

// fast_sine of phases in [0, 1).
Float4 fast_sine4(Float4 u) {
    u = u > 0.5f ? u - 1.f : u;
    u = u > 0.25f ? 0.5f - u : (u < -0.25f ? -0.5f - u : u);
    return sine_of_quarter(2.f * std::numbers::pi_v<float> * u);
}

// One sample of the sine or the pulse from its offset phase.
template <OscWave W>
float shaped_sample(float phase, float dt, float pulse_width) {
    if constexpr (W == OscWave::Sine)
        return fast_sine(wrap(phase));
    else
        return square_wave(wrap(phase), dt, pulse_width);
}

// Writes the sine or the pulse of out[0..n) from the offset phases, steps
// and widths.
template <OscWave W>
void shape_block(float* out, const float* phases, const float* steps, const float* widths, std::size_t n) {
    constexpr float EXACT_TRUNCATION = 0x1p22f;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Float4 x = load4(phases + i);
        bool vector = all4(abs4(x) < EXACT_TRUNCATION);
        Float4 p{};
        if (vector) {
            p = wrap4(x);
            // The sine takes a phase of exactly 1 through its own wrap.
            if constexpr (W == OscWave::Sine) vector = all4(p < 1.f);
        }
        if (!vector) {
            for (std::size_t k = i; k < i + 4; ++k) {
                out[k] = shaped_sample<W>(phases[k], steps[k], widths[k]);
            }
            continue;
        }
        Float4 y;
        if constexpr (W == OscWave::Sine) {
            y = fast_sine4(p);
        } else {
            const Float4 dt = load4(steps + i);
            const Float4 w = clamp4(load4(widths + i), 0.01f, 0.99f);
            y = (p < w ? splat4(1.f) : splat4(-1.f)) + poly_blep4(p, dt) - poly_blep4(wrap4(p + 1.f - w), dt);
        }
        store4(out + i, y);
    }
    for (; i < n; ++i) {
        out[i] = shaped_sample<W>(phases[i], steps[i], widths[i]);
    }
}

}  // namespace

void Oscillator::reset() {
    phase_ = 0.f;
    sync_phase_ = 0.f;
    dc_.reset();
}

float Oscillator::next_sample(float fm, float pm, float sync_ratio) {
    float y;
    render_block(&y, 1, &fm, &pm, nullptr, sync_ratio, nullptr);
    return y;
}

void Oscillator::render(std::span<float> out, std::span<const float> fm, std::span<const float> pm,
                        float sync_ratio) {
    render_block(out.data(), out.size(), fm.empty() ? nullptr : fm.data(), pm.empty() ? nullptr : pm.data(),
                 nullptr, sync_ratio, nullptr);
}

void Oscillator::render_block(float* out, std::size_t count, const float* fm, const float* pm,
                              const float* sync, float sync_ratio, const float* pulse_widths) {
    if (count == 0) return;
    // The sine and the pulse take the most arithmetic per sample; they go in
    // three passes with the wave four samples at a time. The others cost
    // less as one loop.
    if (wave == OscWave::Sine || wave == OscWave::Square) {
        render_shaped(out, count, fm, pm, sync, sync_ratio, pulse_widths);
        return;
    }
    OscillatorRun run{phase_, sync_phase_, frequency, sample_rate_, dc_, noise_};
    const auto loop = [&]<OscWave W>() {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = run.step<W>(fm != nullptr ? fm[i] : 0.f, pm != nullptr ? pm[i] : 0.f,
                                 sync != nullptr ? sync[i] : sync_ratio);
    };
    switch (wave) {
        case OscWave::Triangle:
            loop.operator()<OscWave::Triangle>();
            break;
        case OscWave::Sawtooth:
            loop.operator()<OscWave::Sawtooth>();
            break;
        case OscWave::Noise:
            loop.operator()<OscWave::Noise>();
            break;
        default:
            // Not one of the waves: silence through the blocker.
            loop.operator()<NOT_A_WAVE>();
            break;
    }
    phase_ = run.phase;
    sync_phase_ = run.sync_phase;
    dc_ = run.dc;
    noise_ = run.noise;
    if (pulse_widths != nullptr) pulse_width = pulse_widths[count - 1];
}

void Oscillator::render_shaped(float* out, std::size_t count, const float* fm, const float* pm,
                               const float* sync, float sync_ratio, const float* pulse_widths) {
    float phases[SHAPE_CHUNK];
    float steps[SHAPE_CHUNK];
    float widths[SHAPE_CHUNK];
    float phase = phase_, sync_phase = sync_phase_;
    for (std::size_t start = 0; start < count; start += SHAPE_CHUNK) {
        const std::size_t n = std::min(SHAPE_CHUNK, count - start);
        float* y = out + start;
        if (fm == nullptr) {
            // One step for the whole chunk: the same quotient every sample.
            const float inc = std::max(frequency + 0.f, MIN_FREQUENCY) / sample_rate_;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t k = start + i;
                steps[i] = advance_phase(phase, sync_phase, inc, sync != nullptr ? sync[k] : sync_ratio);
                phases[i] = phase + (pm != nullptr ? pm[k] : 0.f);
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t k = start + i;
                const float inc = std::max(frequency + fm[k], MIN_FREQUENCY) / sample_rate_;
                steps[i] = advance_phase(phase, sync_phase, inc, sync != nullptr ? sync[k] : sync_ratio);
                phases[i] = phase + (pm != nullptr ? pm[k] : 0.f);
            }
        }
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = pulse_widths != nullptr ? pulse_widths[start + i] : pulse_width;
        if (wave == OscWave::Sine)
            shape_block<OscWave::Sine>(y, phases, steps, widths, n);
        else
            shape_block<OscWave::Square>(y, phases, steps, widths, n);
        // DcBlocker::process with its memories in registers and the flush
        // as a predicted branch, off the loop's critical path.
        const float r = dc_.r;
        float x_prev = dc_.x_prev, y_prev = dc_.y_prev;
        for (std::size_t i = 0; i < n; ++i) {
            const float x = y[i];
            y_prev = flush_predicted(x - x_prev + r * y_prev);
            x_prev = x;
            y[i] = y_prev;
        }
        dc_.x_prev = x_prev;
        dc_.y_prev = y_prev;
    }
    phase_ = phase;
    sync_phase_ = sync_phase;
    if (pulse_widths != nullptr) pulse_width = pulse_widths[count - 1];
}

}  // namespace varek
