#pragma once
// "Hall" reverb: 20 ms pre-delay, four damped feedback combs in parallel and
// two allpasses in series. The right instance's allpasses are 23 samples
// longer (at 44.1 kHz) so the two sides decorrelate. The input loses its DC
// first, which the combs would otherwise hold as long as they ring. Mono; one
// per side.
//
// The buffers are allocated only when asked for (allocate_memory); until
// then the reverb is silent and its blocks change nothing.

#include <array>
#include <cstddef>

#include "dsp/dc_blocker.h"
#include "dsp/line_buffer.h"

namespace varek {

class CombReverb {
public:
    // Any thread, at construction: 0 for the left instance, 1 for the right.
    explicit CombReverb(int channel_index = 0) : channel_index_(channel_index) {}

    // Main thread (voice construction and rate change). A change of more
    // than 1 Hz rebuilds the instance for `rate` with silent buffers (when
    // it has them; allocates) and its construction settings. A smaller
    // change keeps everything.
    void set_sample_rate(float rate);

    // Main or worker thread, while the reverb does not run: silent buffers
    // for the rate, unless it has them already. Allocates.
    void allocate_memory();
    // Any thread that owns the reverb. Whether the buffers are there.
    bool has_memory() const { return !pre_delay_.empty(); }
    // Main thread: `visit(line)` for each of its lines, held or not, so
    // that a live instance's owner can place them (dsp/line_buffer.h).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        visit(pre_delay_);
        for (Comb& comb : combs_) visit(comb.buffer);
        for (Allpass& allpass : allpasses_) visit(allpass.buffer);
    }

    // Audio thread: size, decay and damp in percent (nominally 0..100).
    void set_params(float size, float decay, float damp);

    // Audio thread. Adds the wet signal of `send` x samples to `count`
    // samples in place; does nothing when send <= 0.001 and the tail has
    // died below 1e-4.
    void process_block(float* samples, std::size_t count, float send);

    // Audio thread. Silences every buffer and filter; settings stay.
    void reset();

    // Any thread. Seconds until the reverb at these settings (percent, as
    // set_params takes them) has fallen 60 dB: the pre-delay, the longest
    // comb's passes at its feedback, then the allpasses' ring.
    static double tail_seconds(float size, float decay);

    // Audio thread: a slow average of |output|.
    float tail_level() const { return tail_level_; }
    float sample_rate() const { return sample_rate_; }

private:
    struct Comb {
        LineBuffer buffer;  // `capacity` cells once allocated, else none
        std::size_t capacity = 1;
        std::size_t index = 0;
        std::size_t length = 1;
        float store = 0.f;
        float damping = 0.5f;
        float feedback = 0.84f;
    };
    struct Allpass {
        LineBuffer buffer;  // `capacity` cells once allocated, else none
        std::size_t capacity = 1;
        std::size_t index = 0;
        std::size_t length = 1;
    };

    int channel_index_ = 0;
    float sample_rate_ = 0.f;
    LineBuffer pre_delay_;
    std::size_t pre_delay_length_ = 0;
    std::size_t pre_index_ = 0;
    std::array<Comb, 4> combs_;
    std::array<Allpass, 2> allpasses_;
    void size_buffers();

    float tail_level_ = 0.f;
    float size_ = 50.f, decay_ = 50.f, damp_ = 30.f;
    DcBlocker input_dc_;
};

}  // namespace varek
