#include "engine/sequencer/mutate_lanes.h"

#include <algorithm>

#include "engine/sequencer/auto_rand_generator.h"
#include "util/bounded.h"

namespace varek {
namespace {

enum Lane : std::uint64_t { Trig, Acc, Roll, Pitch, Vol, Pan, Prob, Rev, Nudge, Gate, Mut, Morph };

constexpr float PITCH_SPAN_SEMITONES = 24.f;
constexpr std::uint8_t MUTATION_MAX_RATCHETS = 4;

// The lane's field of one step: `t` is the drawn value inside the range,
// `on` the outcome of the density test of the on/off lanes.
void write_lane(Step& step, std::uint64_t lane, float t, bool on) {
    switch (lane) {
        case Trig:
            step.trigger = on;
            break;
        case Acc:
            step.accent = on;
            break;
        case Roll: {
            // 1..4 hits over the range 0..1 (a wider range still stops at 4).
            const float hits = bounded(3.f * t, 0.f, 255.f);
            step.ratchet_count = std::uint8_t(std::min<int>(int(hits) + 1, MUTATION_MAX_RATCHETS));
            break;
        }
        case Pitch:
            step.pitch_offset = (2.f * t - 1.f) * PITCH_SPAN_SEMITONES;
            break;
        case Vol:
            step.volume = t;
            break;
        case Pan:
            step.pan = 2.f * t - 1.f;
            break;
        case Prob:
            step.probability = t;
            break;
        case Rev:
            step.reverse = on;
            break;
        // Only late hits: a drawn nudge never pulls a step early.
        case Nudge:
            step.micro_offset = bounded(100.f * t, 0.f, 100.f);
            break;
        case Gate:
            if (t > 0.f) {
                step.gate = std::min(100.f * t, 100.f);
            } else {
                step.gate.reset();
            }
            break;
        case Mut:
            step.mutation = t;
            break;
        case Morph:
            step.morph = t;
            break;
        default:
            break;
    }
}

}  // namespace

bool mutate_lanes(std::span<Step> steps, std::uint64_t length, const AutoRandLaneConfig& config,
                  std::uint64_t lane, std::uint64_t seed) {
    if (length == 0 || !config.enabled || lane > Morph) return false;
    const AutoRandRange range = auto_rand_range(config);
    AutoRandGenerator rng{seed};
    const float threshold = range.lo + rng.next() * range.span;

    const std::uint64_t end = std::min<std::uint64_t>(length, steps.size());
    bool wrote = false;
    for (std::uint64_t i = 0; i < end; i += range.stride) {
        const float r = rng.next();
        write_lane(steps[i], lane, range.lo + r * range.span, threshold > r);
        wrote = true;
    }
    return wrote;
}

}  // namespace varek
