#pragma once
// Send delay: up to one second, Catmull-Rom read, smoothed time (so time
// changes glide like tape instead of clicking), and a feedback loop that is
// damped at 4.5 kHz, DC-blocked and softly saturated. Mono; one per side.

#include <cstddef>
#include <vector>

#include "dsp/param_smoother.h"

namespace varek {

class Delay {
public:
    // Main thread (voice construction and rate change). Resizes the line to
    // one second plus four samples at `rate`, keeping what fits; allocates.
    void set_sample_rate(float rate);

    // Audio thread, once per block: time in ms, feedback and wet mix.
    void set_params(float time_ms, float feedback, float mix) {
        time_ms_ = time_ms;
        feedback_ = feedback;
        mix_ = mix;
    }

    // Audio thread, per sample: dry plus the wet read; the voice calls it
    // while mix or feedback is above 0.001.
    float process(float x);

    // Audio thread. process for each of `count` samples in place, with the
    // same result. Silence into a line that holds nothing but silence leaves
    // everything as it was (the write position of an empty line does not
    // matter), so that case costs nothing.
    void process_block(float* samples, std::size_t count);

    // Audio thread. Silences the line and the loop filters; the time jumps
    // to its current setting.
    void reset();

    // Any thread. Seconds until what the line holds at `time_ms` and
    // `feedback` has fallen 60 dB (each pass keeps at most `feedback` of it),
    // the first echo included.
    static double tail_seconds(float time_ms, float feedback);

private:
    std::vector<float> line_;
    std::size_t write_ = 0;
    float sample_rate_ = 0.f;
    float time_ms_ = 200.f;
    float feedback_ = 0.3f;
    float mix_ = 0.4f;
    ParamSmoother time_{40.f, 200.f};
    float damping_coeff_ = 0.f;
    float lowpass_ = 0.f;
    float dc_in_prev_ = 0.f;
    float dc_out_ = 0.f;
    // Zeros written in a row; from the line's length on, the line is silent.
    std::size_t zero_run_ = 0;

    // One sample at a fixed delay (in samples).
    float step(float x, float delay, std::size_t n);
    // step() for each of `count` samples (at most CHUNK), the reads of the
    // chunk first and then its writes; false, with nothing changed, when a
    // read would fall on a cell the chunk writes first (a delay shorter
    // than the chunk).
    bool process_chunk(float* samples, std::size_t count, float delay);
    static constexpr std::size_t CHUNK = 64;
    bool holds_only_silence() const;
};

}  // namespace varek
