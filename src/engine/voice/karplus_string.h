#pragma once
// A plucked string for the noise layers: a noise burst circulates in a delay
// line one period long and loses a little of its level and top end on every
// pass. One per layer and stereo side. An untouched string costs one
// comparison per sample.

#include <cmath>
#include <cstdint>
#include <span>

#include "dsp/line_buffer.h"

namespace varek {

class KarplusString {
public:
    static constexpr std::size_t LINE_LENGTH = 4096;
    static constexpr std::size_t MAX_PERIOD = LINE_LENGTH - 1;

    // Main or activation thread: allocates the line.
    explicit KarplusString(float sample_rate = 44100.f);

    // Main or worker thread, while the string does not run: its silent line,
    // unless it has one already. Allocates. Without it the string stays
    // silent and an excitation does nothing.
    void allocate_line();
    // Any thread that owns the string. Whether the line is there.
    bool has_line() const { return !line_.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        visit(line_);
    }

    // Activation thread, between blocks. The line and its contents stay.
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Any thread. Delay length in cells for a string at `frequency` Hz
    // (at least 10 Hz): 4 below 5 cells, at most 4095.
    static std::size_t period_cells(float frequency, float sample_rate);

    // Audio thread, at note start. Fills one period with a fresh noise burst
    // from the string's own generator, clears the rest and lets the string
    // run for at least that period.
    void excite(float frequency);

    // Audio thread. Adds the string's next samples to `out`. `decay` is the
    // loop gain (0..0.9999 used), `damping` the loss of top end per pass
    // (0..1; above 0.99 the loop low-pass is nearly closed).
    void process_add(std::span<float> out, float frequency, float decay, float damping);

    // Audio thread (the owner).
    bool idle() const { return excitation_left_ == 0 && std::fabs(state_) < IDLE_STATE; }
    std::size_t write_position() const { return write_; }
    std::uint32_t excitation_left() const { return excitation_left_; }
    float sample_rate() const { return sample_rate_; }

private:
    static constexpr float IDLE_STATE = 1e-7f;

    float sample_rate_;
    LineBuffer line_;
    std::size_t write_ = 0;
    std::uint32_t excitation_left_ = 0;  // samples the string runs whatever its level
    float state_ = 0.f;                  // loop low-pass memory
    std::uint32_t random_ = 0xbad10000u;
};

}  // namespace varek
