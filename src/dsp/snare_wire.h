#pragma once
// A stereo resonator run over a noise layer to imitate the rattle of snare
// wires: a short damped feedback line per side, the right side slightly
// longer. Its lines keep ringing across notes. They are allocated only when
// asked for (allocate_lines); without them the wires pass everything through.

#include <cstdint>
#include <span>

#include "dsp/line_buffer.h"

namespace varek {

class SnareWire {
public:
    static constexpr std::size_t LINE_LENGTH = 2400;

    // Any thread. Wires without their lines.
    explicit SnareWire(float sample_rate = 44100.f);

    // Main or worker thread, while the wires do not run: silent lines,
    // unless they are there already. Allocates.
    void allocate_lines();
    // Any thread that owns the wires. Whether the lines are there.
    bool has_lines() const { return !line_l_.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        visit(line_l_);
        visit(line_r_);
    }

    // Activation thread, between blocks.
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Audio thread. Clears the lines and loop memories.
    void reset();

    // Audio thread. Processes both blocks in place over the shorter of the
    // two. `tune` in Hz (50..5000 used), `tension` the feedback (0..0.98
    // used), `damping` the loop low-pass (0..0.99 used), `mix` 0..1; at a
    // mix of 0.001 or less the blocks pass unchanged.
    void process(std::span<float> left, std::span<float> right, float tune, float tension, float damping,
                 float mix);

    // Audio thread (the owner).
    float sample_rate() const { return sample_rate_; }

private:
    float sample_rate_;
    LineBuffer line_l_;
    LineBuffer line_r_;
    std::size_t write_ = 0;  // shared by both lines
    float lp_l_ = 0.f;
    float lp_r_ = 0.f;
};

}  // namespace varek
