#pragma once
// Groove templates: how far each sixteenth of a bar is pushed or dragged, in
// fractions of a sixteenth note. The sequencer scales the fraction by the
// groove amount (0..1) and the sixteenth's length.

#include <array>
#include <cstdint>

#include "params/groove_template.h"

namespace varek {

inline constexpr std::size_t GROOVE_STEPS = 16;
using GrooveTable = std::array<float, GROOVE_STEPS>;

// Offsets by position in the bar (tick mod 16).
inline constexpr GrooveTable GROOVE_LAID_BACK = {0.f, 0.12f, 0.04f, 0.08f, 0.f, 0.12f, 0.04f, 0.08f,
                                                 0.f, 0.12f, 0.04f, 0.08f, 0.f, 0.12f, 0.04f, 0.08f};
inline constexpr GrooveTable GROOVE_PUSH = {0.f, -0.08f, -0.04f, -0.12f, 0.f, -0.08f, -0.04f, -0.12f,
                                            0.f, -0.08f, -0.04f, -0.12f, 0.f, -0.08f, -0.04f, -0.12f};
inline constexpr GrooveTable GROOVE_SHUFFLE = {0.f, 0.22f, 0.f, 0.22f, 0.f, 0.22f, 0.f, 0.22f,
                                               0.f, 0.22f, 0.f, 0.22f, 0.f, 0.22f, 0.f, 0.22f};
inline constexpr GrooveTable GROOVE_BOSSA_NOVA = {0.f, -0.06f, 0.04f, 0.1f, -0.04f, 0.08f, 0.f, -0.08f,
                                                  0.f, -0.06f, 0.04f, 0.1f, -0.04f, 0.08f, 0.f, -0.08f};
inline constexpr GrooveTable GROOVE_FUNK_HEAVY = {-0.06f, 0.16f, 0.04f, 0.14f, -0.06f, 0.16f, 0.04f, 0.14f,
                                                  -0.06f, 0.16f, 0.04f, 0.14f, -0.06f, 0.16f, 0.04f, 0.14f};

// Any thread. The Human template: a hash of the bar number and the position
// in the bar, within [-0.12, 0.12], the same for the same tick on every run.
constexpr float human_groove_fraction(std::uint64_t tick) {
    const std::uint64_t bar_position = tick % GROOVE_STEPS;
    std::uint64_t h = (tick >> 4) * 2654435769ull + bar_position * 1818371886ull;
    h ^= h >> 17;
    h *= 3210233709ull;
    const std::uint64_t x = ((h >> 31) ^ h) & 4095u;
    return (float(x) / 4095.f - 0.5f) * 0.24f;
}

// Any thread. The template's offset of `tick`, in sixteenths; None gives 0.
constexpr float groove_fraction(GrooveTemplate groove, std::uint64_t tick) {
    const std::size_t g = tick % GROOVE_STEPS;
    switch (groove) {
        case GrooveTemplate::None:
            return 0.f;
        case GrooveTemplate::LaidBack:
            return GROOVE_LAID_BACK[g];
        case GrooveTemplate::Push:
            return GROOVE_PUSH[g];
        case GrooveTemplate::Shuffle:
            return GROOVE_SHUFFLE[g];
        case GrooveTemplate::BossaNova:
            return GROOVE_BOSSA_NOVA[g];
        case GrooveTemplate::FunkHeavy:
            return GROOVE_FUNK_HEAVY[g];
        case GrooveTemplate::Human:
            return human_groove_fraction(tick);
    }
    return 0.f;
}

}  // namespace varek
