#pragma once
// Sine wavefolder, run at twice the sample rate. Mono; one per side.

#include <cstddef>

#include "dsp/halfband_oversampler.h"

namespace varek {

class Wavefolder {
public:
    // Audio thread, before a block: the fold amount in [0, 1].
    void set_amount(float amount) { amount_ = amount; }

    // Audio thread. Folds `count` samples in place; leaves them (and the
    // oversampler) untouched when the amount is <= 0.001.
    void process_block(float* samples, std::size_t count);

    // Audio thread. Whether a block of +0 would come back as it went in
    // and leave every state as it is (the fold of +0 is +0): the
    // oversampler's states are +0.
    bool rests() const { return oversampler_.at_rest(); }

    // Audio thread.
    void reset() { oversampler_.reset(); }

private:
    HalfbandOversampler oversampler_;
    float amount_ = 0.f;
};

}  // namespace varek
