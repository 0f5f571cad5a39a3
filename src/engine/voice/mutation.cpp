#include "engine/voice/mutation.h"

#include <cmath>

#include "dsp/hash_noise.h"

namespace varek {

namespace {
constexpr float POSITION_STEP = 0.618034f;
}  // namespace

Mutation draw_mutation(float velocity, float amount, float block_position) {
    if (!(amount > 0.001f)) return {};
    // Whole block positions would drop out of the fraction below, leaving
    // every hit of a step with the same velocity mutated alike; an
    // irrational step per position keeps the offsets moving.
    float g = (velocity + POSITION_STEP * block_position) + 10.f * amount;
    g = g - std::trunc(g);
    const float h0 = hash_noise(g);
    const float h1 = hash_noise(g + 0.5f);
    const float h2 = hash_noise(g + 0.25f);
    const float h3 = hash_noise(g + 0.1f);
    const float h4 = hash_noise(g + 0.6f);
    const float h5 = hash_noise(g + 0.9f);
    const float m = amount;
    Mutation out;
    out.pitch = m * ((2.f * h0 - 1.f) * 24.f);
    out.pitch_ratio = std::exp2(out.pitch / 12.f);
    out.cutoff = std::exp2(m * ((2.f * h1 - 1.f) * 2.f));
    out.decay = std::exp2(m * ((2.f * h2 - 1.f) * 1.5f));
    out.drive = m * (h3 * 50.f);
    out.pan = m * ((2.f * h4 - 1.f) * 0.8f);
    out.noise = m * ((2.f * h5 - 1.f) * 0.5f);
    return out;
}

}  // namespace varek
