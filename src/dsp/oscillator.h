#pragma once
// The classic-waveform oscillator: sine, triangle, pulse, sawtooth or noise,
// with per-sample frequency offsets (FM), phase offsets (PM), hard sync by a
// frequency ratio, PolyBLEP-smoothed pulse and saw edges and a DC blocker on
// the output. The owner writes frequency, pulse width and wave between calls.

#include <cstddef>
#include <span>

#include "dsp/dc_blocker.h"
#include "dsp/osc_wave.h"
#include "dsp/xoshiro128_plus.h"

namespace varek {

class Oscillator {
public:
    explicit Oscillator(float sample_rate = 44100.f) : sample_rate_(sample_rate) {
        dc_.set_sample_rate(sample_rate);
    }

    // Activation or audio thread, between samples. Phases carry over.
    void set_sample_rate(float rate) {
        sample_rate_ = rate;
        dc_.set_sample_rate(rate);
    }

    // Audio thread. Note start: phases and blocker memories back to 0. The
    // noise generator's state is never reset.
    void reset();

    // Audio thread. Fills `out`. `fm` (Hz) and `pm` (cycles) hold one offset
    // per output sample, or are empty for none; a non-empty list holds at
    // least out.size() values. `sync_ratio` is the slave-to-master frequency
    // ratio for the whole block (1 = no audible sync).
    void render(std::span<float> out, std::span<const float> fm, std::span<const float> pm, float sync_ratio);

    // Audio thread. next_sample for each of `count` samples into `out`, with
    // the same result: fm[i] and pm[i] (0 where null), sync[i] (sync_ratio
    // where null) and, where not null, pulse_widths[i] as the pulse width of
    // sample i (the last one stays set).
    void render_block(float* out, std::size_t count, const float* fm, const float* pm, const float* sync,
                      float sync_ratio, const float* pulse_widths);

    // Audio thread. Exactly one step of render, computed sample by sample
    // (the reference the block paths match bit for bit).
    float next_sample(float fm, float pm, float sync_ratio);

    float frequency = 440.f;   // Hz
    float pulse_width = 0.5f;  // duty cycle of Square, used within 0.01..0.99
    OscWave wave = OscWave::Sine;

    // Audio thread (the owner).
    float sample_rate() const { return sample_rate_; }

private:
    static constexpr std::size_t SHAPE_CHUNK = 64;

    // render_block for the sine and the pulse. Without sync: phases, wave
    // (four samples at a time) and DC blocker in one loop; otherwise the
    // phases of a chunk first, then the wave, then the blocker.
    void render_shaped(float* out, std::size_t count, const float* fm, const float* pm, const float* sync,
                       float sync_ratio, const float* pulse_widths);

    float sample_rate_;
    float phase_ = 0.f;       // audible (slave) phase, 0..1
    float sync_phase_ = 0.f;  // master phase, 0..1
    Xoshiro128Plus noise_{0x96a0f96bu, 0x12bc8390u, 0x971e9964u, 0x79adc7e7u};
    DcBlocker dc_;
};

}  // namespace varek
