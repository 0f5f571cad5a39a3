#pragma once
// Send delay: up to one second, Catmull-Rom read, smoothed time (so time
// changes glide like tape instead of clicking), and a feedback loop that is
// damped at 4.5 kHz, DC-blocked and softly saturated. Mono; one per side.
//
// The line is allocated only when asked for (allocate_line) and costs
// resident memory where it has been written or once backed (back_line,
// line_buffer.h). Without
// its line the delay passes its input through and keeps only its time and
// write position, which move on as with a line that hears only silence.

#include <cstddef>

#include "dsp/line_buffer.h"
#include "dsp/param_smoother.h"

namespace varek {

class Delay {
public:
    // Main thread (voice construction and rate change). The line becomes
    // one second plus four samples at `rate`: a line already allocated is
    // resized, keeping what fits (allocates); none stays none.
    void set_sample_rate(float rate);

    // Main or worker thread, while the delay does not run: a silent line of
    // the rate's length, unless it has one already. Allocates.
    void allocate_line();
    // Any thread that owns the delay. Whether the line is there.
    bool has_line() const { return !line_.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        visit(line_);
    }

    // Audio thread, once per block: time in ms, feedback and wet mix.
    void set_params(float time_ms, float feedback, float mix) {
        time_ms_ = time_ms;
        feedback_ = feedback;
        mix_ = mix;
    }

    // Audio thread, per sample: dry plus the wet read; the voice calls it
    // while mix or feedback is above 0.001. A mix of 0 hands the input back
    // as it came (the line still fills), so a send that stays shut sounds
    // the same whether the delay runs or not.
    float process(float x);

    // Audio thread. process for each of `count` samples in place, with the
    // same result. Silence into a line that holds nothing but silence leaves
    // everything as it was but the write position, so that case costs
    // nearly nothing.
    void process_block(float* samples, std::size_t count);

    // Audio thread. process_block of a voice's two sides, `count` samples
    // each, with the same results; where both take their chunked path, their
    // loop filters run side by side in one loop, so the two recursions
    // overlap.
    static void process_block_pair(Delay& left, Delay& right, float* left_samples, float* right_samples,
                                   std::size_t count);

    // Audio thread. Silences the line and the loop filters; the time jumps
    // to its current setting.
    void reset();

    // Any thread. Seconds until what the line holds at `time_ms` and
    // `feedback` has fallen 60 dB (each pass keeps at most `feedback` of it),
    // the first echo included.
    static double tail_seconds(float time_ms, float feedback);

private:
    LineBuffer line_;
    std::size_t length_ = 0;  // of the line at the rate, whether allocated or not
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
    // A chunk is step() for each of `count` samples (at most CHUNK) in
    // three passes: the reads into `y`, the loop filters of the reads into
    // `dc`, then the writes and outputs. read_chunk returns false, with
    // nothing changed, when a read would fall on a cell the chunk writes
    // first (a delay shorter than the chunk).
    bool read_chunk(float* y, std::size_t count, float delay) const;
    void filter_chunk(const float* y, float* dc, std::size_t count);
    // filter_chunk of both sides in one loop.
    static void filter_chunk_pair(Delay& left, Delay& right, const float* left_y, const float* right_y,
                                  float* left_dc, float* right_dc, std::size_t count);
    void write_chunk(float* samples, const float* y, const float* dc, std::size_t count);
    // process_block's work before its chunks: false, having done the whole
    // block, where the block does not go through chunks; else the delay in
    // samples for them.
    bool start_chunked_block(float* samples, std::size_t count, float& delay);
    // The chunks of a block that goes through them.
    void process_chunks(float* samples, std::size_t count, float delay);
    // A chunk after read_chunk: its filters and writes where `read`, else
    // step() sample by sample.
    void finish_chunk(float* samples, const float* y, bool read, std::size_t count, float delay);
    // step() for each of `count` samples.
    void process_steps(float* samples, std::size_t count, float delay);
    static constexpr std::size_t CHUNK = 64;
    bool holds_only_silence() const;
    // Without a line: the time smoother and the write position move on by
    // `count` samples as with a line that hears only silence.
    void keep_place(std::size_t count);
};

}  // namespace varek
