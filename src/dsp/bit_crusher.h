#pragma once
// Sample-rate and bit-depth reduction: sample-and-hold, optional triangular
// dither, quantisation, dry/wet. Mono; one per side, each with its own
// noise seeds.

#include <cstddef>
#include <cstdint>

namespace varek {

class BitCrusher {
public:
    // Any thread, at construction: the two xorshift32 states of the dither.
    BitCrusher(std::uint32_t seed0, std::uint32_t seed1) : seed0_(seed0), seed1_(seed1) { reset(); }

    // Audio thread, before a block: amount, mix and dither, each in [0, 1].
    void set_params(float amount, float mix, float dither) {
        amount_ = amount;
        mix_ = mix;
        dither_ = dither;
    }

    // Audio thread. Crushes `count` samples in place; leaves them (and every
    // state) untouched when amount <= 0.001 or mix < 0.001.
    void process_block(float* samples, std::size_t count);

    // Audio thread. Hold counter and held sample to 0, noise back to its seeds.
    void reset();

private:
    float next_noise();

    std::uint32_t seed0_, seed1_;
    std::uint32_t state0_ = 0, state1_ = 0;
    float counter_ = 0.f;
    float held_ = 0.f;
    float amount_ = 0.f;
    float mix_ = 1.f;
    float dither_ = 0.f;
};

}  // namespace varek
