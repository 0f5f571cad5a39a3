#pragma once
// Second-order filter with the Audio EQ Cookbook responses; the voice runs
// three per side as its low shelf, mid peak and high shelf. Coefficients are
// computed in double precision and only when an input really moved, since
// the voice asks for them every block.

#include <array>
#include <cstddef>
#include <limits>

#include "dsp/filter_mode.h"
#include "dsp/silence.h"

namespace varek {

// The five coefficients of a response, normalised by a0.
struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// Any thread. The cookbook coefficients of `kind` at `frequency` Hz (held to
// 10 Hz .. 0.499 × rate), `q` and `gain_db`, at `rate`. The voice's filters
// and the editor's EQ picture both take them from here.
BiquadCoefficients biquad_coefficients(FilterMode kind, double frequency, double q, double gain_db,
                                       double rate);

class Biquad {
public:
    // Main thread (voice rate change); call update_coefficients afterwards.
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Audio thread: response, frequency (Hz), Q and gain (dB, for the
    // peaking and shelving kinds); takes effect at update_coefficients.
    // BandPass, Peak and any value outside the list give the band-pass with
    // 0 dB at its centre.
    void set(FilterMode kind, float frequency, float q, float gain_db) {
        kind_ = kind;
        frequency_ = frequency;
        q_ = q;
        gain_db_ = gain_db;
    }

    // Audio thread. Recomputes the coefficients unless the kind and sample
    // rate are unchanged and frequency, Q and gain moved by less than 0.5 Hz,
    // 0.001 and 0.01 dB. New coefficients take the memory with them
    // (carry_biquad_memory), from the coefficients the filter last ran with:
    // however often they change between two runs, only where they end up
    // counts, and back where they were the memory is as it was.
    void update_coefficients();

    // Audio thread, per sample (direct form I).
    float process(float x) {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y > -1e-10f && y < 1e-10f ? 0.f : y;
        ran();
        return y;
    }

    // Audio thread. process() for each of `count` samples in place, with the
    // same result; the memory in locals and the tiny-output test as a branch
    // (outputs are seldom that small), off the recursion's critical path.
    void process_block(float* samples, std::size_t count) {
        // At rest and fed silence, every sample would compute the same +0
        // and leave the memory as it is: nothing to do. (An idle channel's
        // EQ bands spend most of their time here.)
        if (rests_on(samples, count)) return;
        const float b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
        float x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
        for (std::size_t i = 0; i < count; ++i) {
            const float x = samples[i];
            const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            if (y > -1e-10f && y < 1e-10f) [[unlikely]]
                y1 = 0.f;
            samples[i] = y;
        }
        x1_ = x1;
        x2_ = x2;
        y1_ = y1;
        y2_ = y2;
        ran();
    }

    // Audio thread. process_block of bands[0], then bands[1], ... over the
    // block of each side, with the same result bit for bit, in one pass:
    // each band's recursion is a chain of dependent steps, and in one loop
    // the bands of both sides overlap instead of waiting on each other.
    // sides[s][k] is band k of side s; samples[s] that side's block.
    template <std::size_t SIDES, std::size_t BANDS>
    static void process_chains(const std::array<std::array<Biquad*, BANDS>, SIDES>& sides,
                               const std::array<float*, SIDES>& samples, std::size_t count) {
        float b0[SIDES][BANDS], b1[SIDES][BANDS], b2[SIDES][BANDS], a1[SIDES][BANDS], a2[SIDES][BANDS];
        float x1[SIDES][BANDS], x2[SIDES][BANDS], y1[SIDES][BANDS], y2[SIDES][BANDS];
        for (std::size_t s = 0; s < SIDES; ++s)
            for (std::size_t k = 0; k < BANDS; ++k) {
                const Biquad& b = *sides[s][k];
                b0[s][k] = b.b0_, b1[s][k] = b.b1_, b2[s][k] = b.b2_, a1[s][k] = b.a1_, a2[s][k] = b.a2_;
                x1[s][k] = b.x1_, x2[s][k] = b.x2_, y1[s][k] = b.y1_, y2[s][k] = b.y2_;
            }
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t s = 0; s < SIDES; ++s) {
                float x = samples[s][i];
                for (std::size_t k = 0; k < BANDS; ++k) {
                    const float y = b0[s][k] * x + b1[s][k] * x1[s][k] + b2[s][k] * x2[s][k] -
                                    a1[s][k] * y1[s][k] - a2[s][k] * y2[s][k];
                    x2[s][k] = x1[s][k];
                    x1[s][k] = x;
                    y2[s][k] = y1[s][k];
                    y1[s][k] = y;
                    if (y > -1e-10f && y < 1e-10f) [[unlikely]]
                        y1[s][k] = 0.f;
                    x = y;
                }
                samples[s][i] = x;
            }
        for (std::size_t s = 0; s < SIDES; ++s)
            for (std::size_t k = 0; k < BANDS; ++k) {
                Biquad& b = *sides[s][k];
                b.x1_ = x1[s][k], b.x2_ = x2[s][k], b.y1_ = y1[s][k], b.y2_ = y2[s][k];
                b.ran();
            }
    }

    // Audio thread. True when the memory and every input sample are +0 and
    // the recursion gives +0 from them, so that process_block would leave
    // the block and the memory bit for bit as they are.
    bool rests_on(const float* samples, std::size_t count) const {
        const float memory[] = {x1_, x2_, y1_, y2_};
        if (!all_plus_zero(memory, 4)) return false;
        const float zero = 0.f;
        const float y = b0_ * zero + b1_ * zero + b2_ * zero - a1_ * zero - a2_ * zero;
        return all_plus_zero(&y, 1) && all_plus_zero(samples, count);
    }

    // Audio thread. Clears the filter memory.
    void reset() {
        x1_ = x2_ = y1_ = y2_ = 0.f;
        ran();
    }

private:
    float sample_rate_ = 44100.f;
    float frequency_ = 1000.f;
    float q_ = 0.707f;
    float gain_db_ = 0.f;
    FilterMode kind_ = FilterMode::LowPass;

    float a1_ = 0.f, a2_ = 0.f, b0_ = 1.f, b1_ = 0.f, b2_ = 0.f;
    float x1_ = 0.f, x2_ = 0.f, y1_ = 0.f, y2_ = 0.f;

    // What the filter last ran with, held from the first change of the
    // coefficients after it ran until it runs again; cleared when let go,
    // so that two filters that ran alike compare equal byte for byte.
    float from_b0_ = 0.f, from_b1_ = 0.f, from_b2_ = 0.f, from_a1_ = 0.f, from_a2_ = 0.f;
    float from_x1_ = 0.f, from_x2_ = 0.f, from_y1_ = 0.f, from_y2_ = 0.f;
    bool holding_from_ = false;

    // The memory now belongs to the coefficients in use.
    void ran() {
        if (holding_from_) [[unlikely]]
            let_go_of_origin();
    }
    void let_go_of_origin();

    // Inputs of the last computation; the first call always computes.
    float last_frequency_ = -1.f;
    float last_q_ = -1.f;
    float last_gain_db_ = std::numeric_limits<float>::quiet_NaN();
    float last_sample_rate_ = 0.f;
    FilterMode last_kind_ = FilterMode::LowPass;
};

}  // namespace varek
