/*
 * Maps each LaneMode onto a step. Lookup tables indexed by the enum's value give the transform
 * target and short name. A switch shared by the mutable and const overloads finds the per-step
 * randomize flag, and another switch puts a lane's field back to the value a default-constructed
 * Step holds. Every lookup checks its index or falls to a default, so a mode value outside the
 * enum yields no target, an empty name or a null flag rather than reading past a table.
 */
#include "editor/pattern/lane_mode.h"

#include <array>

namespace varek {
namespace {

using T = TransformTarget;
// Indexed by the mode: Acc .. Morph have a target.
constexpr std::array<std::optional<TransformTarget>, LANE_MODE_COUNT> TARGETS = {
    std::nullopt, T::Accent, T::Ratchet, T::Pitch,    T::Volume, T::Pan,       T::Probability,
    T::Reverse,   T::Micro,  T::Gate,    T::Mutation, T::Morph,  std::nullopt, std::nullopt,
};

// Indexed like TARGETS; the empty entry at index 12 is Custom, whose label comes from its
// parameter instead.
constexpr std::array<std::string_view, LANE_MODE_COUNT> SHORT_NAMES = {
    "TRIG", "ACC", "ROLL", "PITCH", "VOL", "PAN", "PROB", "REV", "NUDGE", "GATE", "MUT", "MORPH", "", "SLICE",
};

}  // namespace

std::optional<TransformTarget> lane_transform_target(LaneMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    // A LaneMode cast from a stored number can exceed the table, so the index is checked before
    // the read.
    return index < TARGETS.size() ? TARGETS[index] : std::nullopt;
}

std::string_view lane_short_name(LaneMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    return index < SHORT_NAMES.size() ? SHORT_NAMES[index] : std::string_view();
}

namespace {

// Both constnesses of the lookup.
template <class S>
auto rnd_flag_of(S& step, LaneMode mode) -> decltype(&step.rnd_trigger) {
    // Each named mode returns its own flag; Custom breaks out to the shared null return, as would
    // any value not named here.
    switch (mode) {
        case LaneMode::Trig:
            return &step.rnd_trigger;
        case LaneMode::Acc:
            return &step.rnd_accent;
        case LaneMode::Roll:
            return &step.rnd_ratchet;
        case LaneMode::Pitch:
            return &step.rnd_pitch;
        case LaneMode::Vol:
            return &step.rnd_volume;
        case LaneMode::Pan:
            return &step.rnd_pan;
        case LaneMode::Prob:
            return &step.rnd_probability;
        case LaneMode::Rev:
            return &step.rnd_reverse;
        case LaneMode::Nudge:
            return &step.rnd_micro;
        case LaneMode::Gate:
            return &step.rnd_gate;
        case LaneMode::Mut:
            return &step.rnd_mutation;
        case LaneMode::Morph:
            return &step.rnd_morph;
        case LaneMode::Slice:
            return &step.rnd_slice;
        case LaneMode::Custom:
            break;
    }
    return nullptr;
}

}  // namespace

bool* lane_rnd_flag(Step& step, LaneMode mode) {
    return rnd_flag_of(step, mode);
}

// Reads through the same lookup and treats a lane without a flag (Custom) as not randomized.
bool lane_rnd_flag(const Step& step, LaneMode mode) {
    const bool* flag = rnd_flag_of(step, mode);
    return flag != nullptr && *flag;
}

void reset_lane_field(Step& step, LaneMode mode) {
    // A default-constructed Step supplies the neutral values, so they follow Step's own defaults
    // instead of being repeated here.
    const Step neutral;
    switch (mode) {
        case LaneMode::Acc:
            step.accent = neutral.accent;
            break;
        case LaneMode::Roll:
            step.ratchet_count = neutral.ratchet_count;
            break;
        case LaneMode::Pitch:
            step.pitch_offset = neutral.pitch_offset;
            break;
        case LaneMode::Vol:
            step.volume = neutral.volume;
            break;
        case LaneMode::Pan:
            step.pan = neutral.pan;
            break;
        case LaneMode::Prob:
            step.probability = neutral.probability;
            break;
        case LaneMode::Rev:
            step.reverse = neutral.reverse;
            break;
        case LaneMode::Nudge:
            step.micro_offset = neutral.micro_offset;
            break;
        case LaneMode::Gate:
            // Gate and Morph are cleared with reset() instead of being copied from the neutral
            // step.
            step.gate.reset();
            break;
        case LaneMode::Mut:
            step.mutation = neutral.mutation;
            break;
        case LaneMode::Morph:
            step.morph.reset();
            break;
        case LaneMode::Slice:
            // Slice sets the index to a literal 0 and drops both sample overrides.
            step.slice_index = 0;
            step.sample_start_override.reset();
            step.sample_end_override.reset();
            break;
        case LaneMode::Trig:
        case LaneMode::Custom:
            break;
    }
}

}  // namespace varek
