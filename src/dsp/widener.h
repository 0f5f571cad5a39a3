#pragma once
// Haas-style widener: the right channel is mixed with an 18 ms delayed copy
// of itself, which the ear hears as width. One per voice, right side only.
// The line is allocated only when asked for (allocate_line); without it the
// widener passes everything through.

#include <cstddef>

#include "dsp/line_buffer.h"

namespace varek {

class Widener {
public:
    // Main thread (voice construction and rate change). A change of more
    // than 1 Hz starts over with a silent 50 ms line (when it has one;
    // allocates).
    void set_sample_rate(float rate);

    // Main or worker thread, while the widener does not run: a silent line
    // for the rate, unless it has one already. Allocates.
    void allocate_line();
    // Any thread that owns the widener. Whether the line is there.
    bool has_line() const { return !line_.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        visit(line_);
    }

    // Audio thread: amount in [0, 1].
    void set_amount(float amount) { amount_ = amount; }

    // Audio thread. Processes the right channel's block in place (the voice
    // passes its 64 samples). The line is fed even when the amount is
    // <= 0.001 and the samples stay as they are. Silence into a silent line
    // only moves the write position on.
    void process_block(float* samples, std::size_t count);

    // Audio thread. Silent line, write index 0.
    void reset();

private:
    LineBuffer line_;
    std::size_t length_ = 0;  // of the line at the rate, whether allocated or not
    std::size_t write_ = 0;
    std::size_t delay_ = 0;
    // Samples written in a row that were exactly 0; from the line's length
    // on, the whole line is silent.
    std::size_t zero_run_ = 0;
    float sample_rate_ = 0.f;
    float amount_ = 0.f;
};

}  // namespace varek
