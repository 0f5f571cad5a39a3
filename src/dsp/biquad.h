#pragma once
// Second-order filter with the Audio EQ Cookbook responses; the voice runs
// three per side as its low shelf, mid peak and high shelf. Coefficients are
// computed in double precision and only when an input really moved, since
// the voice asks for them every block. A band whose settings hold still
// runs in direct form I; one whose settings move while it rings glides to
// its new response as a state-variable filter (biquad_carry.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "dsp/biquad_carry.h"
#include "dsp/biquad_coefficients.h"
#include "dsp/filter_mode.h"
#include "dsp/silence.h"

namespace varek {

class Biquad {
public:
    // How a band that rings moves from one response to the next: its
    // settings follow the new ones through GLIDE_STAGES smoothing stages,
    // each with a time constant of GLIDE_SECONDS or GLIDE_OWN_TIME of the
    // band's own time constant (that of its lower pole frequency, from or
    // to), whichever is longer. A stepped change (a sample-and-hold LFO, a
    // square wave) then swells over a few milliseconds instead of clicking,
    // with less above 5 kHz than the direct form's own settling, a sweep
    // follows its source about two milliseconds behind, and a low band does
    // not move faster than its integrators can follow (faster, a low shelf
    // raised on a loud low tone overshoots the new level).
    static constexpr int GLIDE_STAGES = 4;
    static constexpr double GLIDE_SECONDS = 0.0005;
    static constexpr double GLIDE_OWN_TIME = 0.5;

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
    // 0.001 and 0.01 dB. A band whose memory is silent takes them at once;
    // one that rings takes them when it next runs, gliding there (see
    // GLIDE_STAGES): however often they change between two runs, only where
    // they end up counts, and back where they were nothing changed.
    void update_coefficients();

    // Audio thread, per sample (direct form I while the band holds still).
    float process(float x) {
        if (moving()) [[unlikely]]
            return process_moving(x);
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y > -1e-10f && y < 1e-10f ? 0.f : y;
        return y;
    }

    // Audio thread. process() for each of `count` samples in place, with the
    // same result; the memory in locals and the tiny-output test as a branch
    // (outputs are seldom that small), off the recursion's critical path.
    void process_block(float* samples, std::size_t count) {
        if (moving()) [[unlikely]] {
            process_moving(samples, count);
            return;
        }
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
    }

    // Audio thread. process_block of bands[0], then bands[1], ... over the
    // block of each side, with the same result bit for bit, in one pass:
    // each band's recursion is a chain of dependent steps, and in one loop
    // the bands of both sides overlap instead of waiting on each other.
    // sides[s][k] is band k of side s; samples[s] that side's block.
    template <std::size_t SIDES, std::size_t BANDS>
    static void process_chains(const std::array<std::array<Biquad*, BANDS>, SIDES>& sides,
                               const std::array<float*, SIDES>& samples, std::size_t count) {
        // A band that moves runs on its own, the bands in turn.
        for (const auto& bands : sides)
            for (const Biquad* b : bands)
                if (b->moving()) [[unlikely]] {
                    for (std::size_t s = 0; s < SIDES; ++s)
                        for (Biquad* band : sides[s]) band->process_block(samples[s], count);
                    return;
                }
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
            }
    }

    // Audio thread. True when the memory and every input sample are +0 and
    // the recursion gives +0 from them, so that process_block would leave
    // the block and the memory bit for bit as they are.
    bool rests_on(const float* samples, std::size_t count) const {
        if (moving()) return false;
        const float memory[] = {x1_, x2_, y1_, y2_};
        if (!all_plus_zero(memory, 4)) return false;
        const float zero = 0.f;
        const float y = b0_ * zero + b1_ * zero + b2_ * zero - a1_ * zero - a2_ * zero;
        return all_plus_zero(&y, 1) && all_plus_zero(samples, count);
    }

    // Audio thread. Clears the filter memory; the band holds still at the
    // coefficients last asked for.
    void reset();

    // Audio thread, after update_coefficients. Starts the band anew from
    // its own response at 0 dB (which passes the signal as it comes, and
    // from silent memory) and glides from there to the response asked for,
    // as it does between two settings: a band brought in while the sound
    // plays swells in instead of jumping to its filtered output.
    void glide_in_from_flat();

    // Audio thread. True while the band heads for settings it has not
    // reached: a glide, or coefficients that wait for its next run.
    bool moving() const { return motion_ != 0; }

private:
    float sample_rate_ = 44100.f;
    float frequency_ = 1000.f;
    float q_ = 0.707f;
    float gain_db_ = 0.f;

    // The coefficients in use, or those a glide heads for, and the memory.
    float a1_ = 0.f, a2_ = 0.f, b0_ = 1.f, b1_ = 0.f, b2_ = 0.f;
    float x1_ = 0.f, x2_ = 0.f, y1_ = 0.f, y2_ = 0.f;

    // The coefficients asked for while the band rang, taken up when it
    // next runs (RETUNED).
    float next_a1_ = 0.f, next_a2_ = 0.f, next_b0_ = 1.f, next_b1_ = 0.f, next_b2_ = 0.f;

    // A glide from one response to another as a state-variable filter
    // (GLIDING): its settings drawn towards `to` through the stages, the
    // last of which it runs with. All 0 while the band holds still, so that
    // two bands that ran alike compare equal byte for byte. The direct-form
    // memory keeps the glide's last inputs and outputs.
    struct Glide {
        StateVariableSettings to;
        std::array<StateVariableSettings, GLIDE_STAGES> stages;
        StateVariableState state;
        double pull = 0.0;  // each stage's share of the way, per sample
    };
    Glide glide_;

    // Inputs of the last computation; the first call always computes.
    float last_frequency_ = -1.f;
    float last_q_ = -1.f;
    float last_gain_db_ = std::numeric_limits<float>::quiet_NaN();
    float last_sample_rate_ = 0.f;
    FilterMode kind_ = FilterMode::LowPass;
    FilterMode last_kind_ = FilterMode::LowPass;
    // What moves the band: RETUNED, GLIDING, both or neither (it holds
    // still), one byte that the direct form's paths test.
    static constexpr std::uint8_t RETUNED = 1;
    static constexpr std::uint8_t GLIDING = 2;
    std::uint8_t motion_ = 0;

    BiquadCoefficients coefficients() const;
    // Takes up the coefficients asked for: starts or turns a glide, or,
    // where a response has no state-variable form, takes them at once.
    void retune();
    // Each stage's share of the way per sample, for a glide between
    // responses whose integrator gains are g_from and g_to.
    double glide_pull(double g_from, double g_to) const;
    // process_block and process for a band that moves.
    void process_moving(float* samples, std::size_t count);
    float process_moving(float x);
    // The glide's end: the direct form carries on from its state.
    void settle();
};

}  // namespace varek
