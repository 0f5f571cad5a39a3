#pragma once
// Waveshaping distortion with eight curves, run at twice the sample rate so
// the harder curves alias less. Mono; the voice owns one per side.

#include <cstddef>

#include "dsp/dc_blocker.h"
#include "dsp/distort_algo.h"
#include "dsp/halfband_oversampler.h"

namespace varek {

// Any thread. The curve `algo` shapes one sample `x` with at `amount` in
// [0, 1], without oversampling: what the editor's picture of the curve
// draws. An amount of 0.001 or less leaves `x` as it is.
float distortion_curve(DistortAlgo algo, float x, float amount);

class Distortion {
public:
    // Activation thread, between blocks. Only the DC blocker depends on it.
    void set_sample_rate(float rate) { dc_blocker_.set_sample_rate(rate); }

    // Audio thread. Shapes `count` samples in place with `amount` in [0, 1];
    // leaves them (and every state) untouched when amount <= 0.001.
    void process_block(float* samples, std::size_t count, float amount, DistortAlgo algo);
    // Audio thread. Whether process_block at `amount` and `algo` would give
    // a block of +0 back and leave every state as it is.
    bool rests_on_silence(float amount, DistortAlgo algo) const;

    // Audio thread. Clears the oversampler and the DC blocker.
    void reset();

private:
    HalfbandOversampler oversampler_;
    // Only the asymmetric curves (Tube, Rectify, HalfRect) leave a DC offset
    // behind.
    DcBlocker dc_blocker_;
};

}  // namespace varek
