#include "engine/sequencer/generate/ghost_notes.h"

#include <cmath>

#include "engine/sequencer/generate/fresh_step.h"
#include "engine/sequencer/loop_length.h"

namespace varek {

namespace {

// The classic integer lattice hash of value noise, in wrapping 32-bit
// arithmetic, scaled to [0, 1).
float lattice_hash(std::uint32_t n) {
    const std::uint32_t m = n ^ (n << 13);
    const std::uint32_t mixed = m * (m * m * 15731u + 789221u) + 1376312589u;
    return static_cast<float>(mixed & 0x7fffffffu) * 0x1p-31f;
}

}  // namespace

float ghost_noise(std::int32_t seed, std::size_t index) {
    // Lattice points 0.3 steps apart: about one new value every three steps.
    const float position = 0.3f * static_cast<float>(index);
    const float whole = std::floor(position);
    const std::uint32_t a = static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(whole);
    const float ha = lattice_hash(a);
    const float hb = lattice_hash(a + 1u);
    return ha + (hb - ha) * (position - std::trunc(position));
}

void add_ghost_notes(ChannelPattern& pattern, std::int32_t seed, float amount) {
    const std::size_t length = loop_length(pattern);
    for (std::size_t i = 0; i < length; ++i) {
        if (pattern.steps[i].trigger) continue;
        const float g = ghost_noise(seed, i);
        if (g > 1.0f - amount) {
            Step* ghost = make_fresh_step(pattern, i);
            ghost->probability = 0.7f;
            ghost->volume = 0.4f * g;
        }
    }
}

}  // namespace varek
