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

// One sample of a wave other than the noise from its offset phase.
template <OscWave W>
float shaped_sample(float phase, float dt, float pulse_width) {
    if constexpr (W == OscWave::Sine)
        return fast_sine(wrap(phase));
    else if constexpr (W == OscWave::Square)
        return square_wave(wrap(phase), dt, pulse_width);
    else if constexpr (W == OscWave::Triangle)
        return triangle_wave(wrap(phase));
    else
        return sawtooth_wave(wrap(phase), dt);
}

// One oscillator's running state in locals, and one step of it for any wave
// (anything else gives silence). The block paths give its results bit for bit.
struct OscillatorRun {
    float phase, sync_phase, frequency, sample_rate, pulse_width;
    DcBlocker dc;
    Xoshiro128Plus noise;

    template <OscWave W>
    float step(float fm, float pm, float sync_ratio) {
        const float inc = std::max(frequency + fm, MIN_FREQUENCY) / sample_rate;
        const float dt = advance_phase(phase, sync_phase, inc, sync_ratio);
        float y = 0.f;
        if constexpr (W == OscWave::Noise) {
            y = noise.next_bipolar();
        } else if constexpr (W != NOT_A_WAVE) {
            y = shaped_sample<W>(phase + pm, dt, pulse_width);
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

// shaped_sample of four samples, one after the other: the way out of the
// lanes, kept out of line so the loops around it keep their registers.
template <OscWave W>
[[gnu::noinline]] Float4 shaped_samples(Float4 x, const float* steps, const float* widths) {
    Float4 y{};
    for (int k = 0; k < 4; ++k) y[k] = shaped_sample<W>(x[k], steps[k], widths[k]);
    return y;
}

// A wave other than the noise of four samples from their offset phases,
// steps and widths.
template <OscWave W>
[[gnu::always_inline]] inline Float4 shape_group(Float4 x, const float* steps, const float* widths) {
    constexpr float EXACT_TRUNCATION = 0x1p22f;
    Float4 p = x;
    // The wrap leaves phases in [0, 1) as they are (the usual case, without
    // phase offsets).
    if (!all4((x >= 0.f) & (x < 1.f))) {
        bool vector = all4(abs4(x) < EXACT_TRUNCATION);
        if (vector) {
            p = wrap4(x);
            // The sine takes a phase of exactly 1 through its own wrap.
            if constexpr (W == OscWave::Sine) vector = all4(p < 1.f);
        }
        if (!vector) [[unlikely]]
            return shaped_samples<W>(x, steps, widths);
    }
    if constexpr (W == OscWave::Sine) {
        return fast_sine4(p);
    } else if constexpr (W == OscWave::Square) {
        const Float4 dt = load4(steps);
        const Float4 w = clamp4(load4(widths), 0.01f, 0.99f);
        return (p < w ? splat4(1.f) : splat4(-1.f)) + poly_blep4(p, dt) - poly_blep4(wrap4(p + 1.f - w), dt);
    } else if constexpr (W == OscWave::Triangle) {
        const Float4 rise = 4.f * p;
        return p < 0.25f ? rise : (p < 0.75f ? 2.f - rise : rise - 4.f);
    } else {
        return 2.f * p - 1.f - poly_blep4(p, load4(steps));
    }
}

// Writes the sine or the pulse of out[0..n) from the offset phases, steps
// and widths.
template <OscWave W>
void shape_block(float* out, const float* phases, const float* steps, const float* widths, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) store4(out + i, shape_group<W>(load4(phases + i), steps + i, widths + i));
    for (; i < n; ++i) out[i] = shaped_sample<W>(phases[i], steps[i], widths[i]);
}

// DcBlocker::process with its memories in the caller's registers and the
// flush as a predicted branch, off the loop's critical path.
[[gnu::always_inline]] inline float block_dc(float x, float r, float& x_prev, float& y_prev) {
    y_prev = flush_predicted(x - x_prev + r * y_prev);
    x_prev = x;
    return y_prev;
}

// Calls f.template operator()<W>() for the wave, NOT_A_WAVE for anything else.
template <class F>
void with_wave(OscWave wave, F&& f) {
    switch (wave) {
        case OscWave::Sine:
            f.template operator()<OscWave::Sine>();
            break;
        case OscWave::Square:
            f.template operator()<OscWave::Square>();
            break;
        case OscWave::Triangle:
            f.template operator()<OscWave::Triangle>();
            break;
        case OscWave::Sawtooth:
            f.template operator()<OscWave::Sawtooth>();
            break;
        case OscWave::Noise:
            f.template operator()<OscWave::Noise>();
            break;
        default:
            // Not one of the waves: silence through the blocker.
            f.template operator()<NOT_A_WAVE>();
            break;
    }
}

// The phase steps of a chunk, max(frequency + fm, MIN_FREQUENCY) / rate as
// in OscillatorRun::step, four at a time (fm null: no offsets). Returns
// whether every step lies in [0, 1).
bool chunk_increments(float* increments, const float* fm, std::size_t n, float frequency, float rate) {
    if (fm == nullptr) {
        const float inc = std::max(frequency + 0.f, MIN_FREQUENCY) / rate;
        std::fill(increments, increments + n, inc);
        return inc >= 0.f && inc < 1.f;
    }
    Int4 below_one = splat4i(-1);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Float4 inc = max4(frequency + load4(fm + i), splat4(MIN_FREQUENCY)) / rate;
        store4(increments + i, inc);
        below_one &= (inc >= 0.f) & (inc < 1.f);
    }
    bool all_below_one = all4(below_one);
    for (; i < n; ++i) {
        increments[i] = std::max(frequency + fm[i], MIN_FREQUENCY) / rate;
        all_below_one = all_below_one && increments[i] >= 0.f && increments[i] < 1.f;
    }
    return all_below_one;
}

// The two phases of an oscillator: advance_phase sample by sample.
struct PhaseRun {
    float phase, sync_phase;
    // Set while both phases are one value in [0, 1), in which advance_phase
    // at ratio 1 with a step in [0, 1) takes its first branch and keeps
    // them so; the master phase is then left to catch up at the end.
    bool together = false;

    // Any sync lane or ratio, over a chunk: the offset phases and the steps.
    void general(float* phases, float* steps, const float* increments, const float* offsets,
                 const float* sync, float sync_ratio, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            steps[i] =
                advance_phase(phase, sync_phase, increments[i], sync != nullptr ? sync[i] : sync_ratio);
            phases[i] = phase + (offsets != nullptr ? offsets[i] : 0.f);
        }
    }

    void start_unsynced() { together = phase == sync_phase && sync_phase >= 0.f && sync_phase < 1.f; }
    void end_unsynced() {
        if (together) sync_phase = phase;
    }

    // One step at ratio 1 with a step in [0, 1): one phase carried alone
    // while they move together, with one test for a sum that rounds up to
    // exactly 1. Returns the audible phase.
    [[gnu::always_inline]] float unsynced_step(float inc) {
        if (together) [[likely]] {
            phase += inc;
            if (phase >= 1.f) phase -= 1.f;
            if (!(phase < 1.f)) [[unlikely]] {
                sync_phase = phase;
                together = false;
            }
            return phase;
        }
        advance_phase(phase, sync_phase, inc, 1.f);
        start_unsynced();
        return phase;
    }
};

// block_dc of four values in place. The four steps run without the flush
// first: when none of them comes out below its threshold, the flush had
// nothing to do; otherwise they run again with it.
[[gnu::always_inline]] inline void block_dc_group(float* y, float r, float& x_prev, float& y_prev) {
    const float x0 = y[0], x1 = y[1], x2 = y[2], x3 = y[3];
    const float y0 = x0 - x_prev + r * y_prev;
    const float y1 = x1 - x0 + r * y0;
    const float y2 = x2 - x1 + r * y1;
    const float y3 = x3 - x2 + r * y2;
    const Float4 unflushed = {y0, y1, y2, y3};
    if (any4(abs4(unflushed) < FLUSH_THRESHOLD)) [[unlikely]] {
        for (int k = 0; k < 4; ++k) y[k] = block_dc(y[k], r, x_prev, y_prev);
        return;
    }
    store4(y, unflushed);
    x_prev = x3;
    y_prev = y3;
}

// A chunk of the sine or the pulse without sync and with every step in
// [0, 1), in one loop: the phases of four samples, their wave in lanes and
// the DC blocker, so the phase's and the blocker's recursions overlap.
// At ratio 1 a sample's step is its increment.
template <OscWave W, bool OFFSETS>
void unsynced_chunk(float* out, const float* increments, const float* offsets, const float* widths,
                    std::size_t n, PhaseRun& phases, DcBlocker& dc) {
    PhaseRun run = phases;
    run.start_unsynced();
    const float r = dc.r;
    float x_prev = dc.x_prev, y_prev = dc.y_prev;
    const auto offset_phase = [&](std::size_t i) {
        const float p = run.unsynced_step(increments[i]);
        return OFFSETS ? p + offsets[i] : p + 0.f;
    };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const float p0 = offset_phase(i);
        const float p1 = offset_phase(i + 1);
        const float p2 = offset_phase(i + 2);
        const float p3 = offset_phase(i + 3);
        const Float4 x = {p0, p1, p2, p3};
        store4(out + i, shape_group<W>(x, increments + i, widths + i));
        block_dc_group(out + i, r, x_prev, y_prev);
    }
    for (; i < n; ++i)
        out[i] = block_dc(shaped_sample<W>(offset_phase(i), increments[i], widths[i]), r, x_prev, y_prev);
    run.end_unsynced();
    phases = run;
    dc.x_prev = x_prev;
    dc.y_prev = y_prev;
}

// unsynced_chunk for a wave other than the noise, with or without phase
// offsets; out of line, where the loop has the registers to itself.
template <OscWave W>
[[gnu::noinline]] void render_unsynced(float* out, const float* increments, const float* offsets,
                                       const float* widths, std::size_t n, PhaseRun& phases, DcBlocker& dc) {
    if (offsets != nullptr)
        unsynced_chunk<W, true>(out, increments, offsets, widths, n, phases, dc);
    else
        unsynced_chunk<W, false>(out, increments, offsets, widths, n, phases, dc);
}

}  // namespace

void Oscillator::reset() {
    phase_ = 0.f;
    sync_phase_ = 0.f;
    dc_.reset();
}

float Oscillator::next_sample(float fm, float pm, float sync_ratio) {
    OscillatorRun run{phase_, sync_phase_, frequency, sample_rate_, pulse_width, dc_, noise_};
    float y = 0.f;
    with_wave(wave, [&]<OscWave W>() { y = run.step<W>(fm, pm, sync_ratio); });
    phase_ = run.phase;
    sync_phase_ = run.sync_phase;
    dc_ = run.dc;
    noise_ = run.noise;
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
    // The sine and the pulse take the most arithmetic per sample; they go
    // through render_shaped, with the wave four samples at a time. So do the
    // triangle and the sawtooth without sync; synced, they and the noise
    // cost less as one loop.
    const bool unsynced = sync == nullptr && sync_ratio == 1.f;
    if (wave == OscWave::Sine || wave == OscWave::Square ||
        (unsynced && (wave == OscWave::Triangle || wave == OscWave::Sawtooth))) {
        render_shaped(out, count, fm, pm, sync, sync_ratio, pulse_widths);
        return;
    }
    OscillatorRun run{phase_, sync_phase_, frequency, sample_rate_, pulse_width, dc_, noise_};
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
    alignas(16) float increments[SHAPE_CHUNK];
    alignas(16) float phases[SHAPE_CHUNK];
    alignas(16) float steps[SHAPE_CHUNK];
    alignas(16) float widths[SHAPE_CHUNK];
    PhaseRun run{phase_, sync_phase_};
    for (std::size_t start = 0; start < count; start += SHAPE_CHUNK) {
        const std::size_t n = std::min(SHAPE_CHUNK, count - start);
        float* y = out + start;
        const bool below_one =
            chunk_increments(increments, fm != nullptr ? fm + start : nullptr, n, frequency, sample_rate_);
        const float* offsets = pm != nullptr ? pm + start : nullptr;
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = pulse_widths != nullptr ? pulse_widths[start + i] : pulse_width;
        if (sync == nullptr && sync_ratio == 1.f && below_one) {
            // The voice's usual case.
            switch (wave) {
                case OscWave::Sine:
                    render_unsynced<OscWave::Sine>(y, increments, offsets, widths, n, run, dc_);
                    break;
                case OscWave::Square:
                    render_unsynced<OscWave::Square>(y, increments, offsets, widths, n, run, dc_);
                    break;
                case OscWave::Triangle:
                    render_unsynced<OscWave::Triangle>(y, increments, offsets, widths, n, run, dc_);
                    break;
                default:
                    render_unsynced<OscWave::Sawtooth>(y, increments, offsets, widths, n, run, dc_);
                    break;
            }
            continue;
        }
        run.general(phases, steps, increments, offsets, sync != nullptr ? sync + start : nullptr, sync_ratio,
                    n);
        with_wave(wave, [&]<OscWave W>() {
            if constexpr (W != OscWave::Noise && W != NOT_A_WAVE) shape_block<W>(y, phases, steps, widths, n);
        });
        const float r = dc_.r;
        float x_prev = dc_.x_prev, y_prev = dc_.y_prev;
        for (std::size_t i = 0; i < n; ++i) y[i] = block_dc(y[i], r, x_prev, y_prev);
        dc_.x_prev = x_prev;
        dc_.y_prev = y_prev;
    }
    phase_ = run.phase;
    sync_phase_ = run.sync_phase;
    if (pulse_widths != nullptr) pulse_width = pulse_widths[count - 1];
}

}  // namespace varek
