#pragma once
// Attack and sustain emphasis from a fast and a slow envelope follower: where
// the fast one runs ahead (an attack) the gain follows `attack`, where it
// falls behind (the tail) it follows `sustain`. Mono; one per side.

#include <cstddef>

namespace varek {

class TransientShaper {
public:
    // Main thread (voice rate change).
    void set_sample_rate(float rate);

    // Audio thread, every block: attack and sustain in [-1, 1].
    void set_params(float attack, float sustain) {
        attack_ = attack;
        sustain_ = sustain;
    }

    // Audio thread, per sample. Returns x untouched (followers unchanged)
    // while |attack| and |sustain| are both below 0.01.
    float process(float x);
    // Audio thread. process() for each of `count` samples in place, with the
    // same result; with both followers at +0 and a block of zeros (of either
    // sign) only checks that it would give them back unchanged.
    void process_block(float* samples, std::size_t count);
    // Audio thread. Whether a block of zeros (of either sign) would come
    // back unchanged and leave the followers as they are: both at +0, with
    // a gain of exactly 1 there.
    bool rests_on_silence() const;

    // Audio thread, at every note start: both followers to 0.
    void reset() { fast_ = slow_ = 0.f; }

private:
    float attack_ = 0.f;
    float sustain_ = 0.f;
    float fast_ = 0.f;
    float slow_ = 0.f;
    // Follower coefficients exp(-1 / (t * rate)) for the four times.
    float fast_rise_ = 0.f;  // 2 ms
    float fast_fall_ = 0.f;  // 15 ms
    float slow_rise_ = 0.f;  // 15 ms
    float slow_fall_ = 0.f;  // 50 ms
};

}  // namespace varek
