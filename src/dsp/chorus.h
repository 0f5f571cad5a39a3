#pragma once
// Three-voice chorus: three taps around 16 ms swept by slightly detuned sine
// LFOs a third of a cycle apart, a touch of feedback, and an optional bass
// mode that keeps everything below 220 Hz dry. Mono; one per side. The line
// is allocated only when asked for (allocate_line); without it the chorus
// passes everything through.

#include <array>
#include <cstddef>

#include "dsp/line_buffer.h"

namespace varek {

class Chorus {
public:
    Chorus() { reset(); }

    // Main thread (voice construction and rate change). The line becomes
    // 100 ms plus four samples at `rate`: a line already allocated is
    // resized, keeping what fits (allocates); none stays none.
    void set_sample_rate(float rate);

    // Main or worker thread, while the chorus does not run: a silent line of
    // the rate's length, unless it has one already. Allocates.
    void allocate_line();
    // Any thread that owns the chorus. Whether the line is there.
    bool has_line() const { return !line_.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        visit(line_);
    }

    // Audio thread: keep the low band (below 220 Hz) out of the chorus.
    void set_bass_mode(bool on) { bass_mode_ = on; }
    // Audio thread: LFO phase offset in radians added to all three taps.
    void set_lfo_offset(float radians) { lfo_offset_ = radians; }

    // Audio thread. Processes `count` samples in place with the LFO rate in
    // Hz, depth and mix in [0, 1]; leaves them (and every state) untouched
    // when mix <= 0.001.
    void process_block(float* samples, std::size_t count, float rate, float depth, float mix);

    // Audio thread. Whether a block of +0 with `mix` would come back as it
    // went in, with only the LFOs and the write position moving: no line,
    // or a line that holds +0 only (every write for the line's length was
    // +0) and a feedback and bass split at +0.
    bool rests(float mix) const;

    // Audio thread, while rests(mix) holds and the block is +0:
    // process_block of `count` samples of +0, which leaves them as they
    // are, without the work: the LFOs' phases move on sample by sample, with
    // the same bits, and the write position in one step.
    void pass_at_rest(std::size_t count, float rate, float mix);

    // Audio thread, at every note start: silent line, write index, feedback
    // and bass-split states to 0, LFO phases to 0, 2 pi / 3, 4 pi / 3. The
    // offset is left for the caller to set.
    void reset();

private:
    static constexpr std::size_t CHUNK = 64;
    // At most CHUNK samples; `increment` is the first tap's phase step.
    void process_chunk(float* samples, std::size_t count, float increment, float depth, float mix);

    LineBuffer line_;
    std::size_t length_ = 0;  // of the line at the rate, whether allocated or not
    std::size_t write_ = 0;
    // Writes of +0 in a row up to the line's size (counted a chunk at a
    // time): from the line's size on it holds +0 only.
    std::size_t quiet_writes_ = 0;
    std::array<float, 3> phases_{};  // radians
    float lfo_offset_ = 0.f;
    float previous_wet_ = 0.f;
    float sample_rate_ = 0.f;
    float bass_low_ = 0.f;
    float bass_coeff_ = 0.f;
    bool bass_mode_ = false;
};

}  // namespace varek
