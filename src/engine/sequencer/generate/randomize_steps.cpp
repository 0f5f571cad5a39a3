/*
 * Redraws the properties of triggered steps. randomize_steps walks the loop and makes one unit()
 * draw per triggered step against the given probability. On success, redraw draws each switched-on
 * property in the order of the switches.
 */
#include "engine/sequencer/generate/randomize_steps.h"

#include <algorithm>
#include <limits>

#include "engine/sequencer/loop_length.h"

namespace varek {

namespace {

// A step names its slice in one byte, counted from 1; slices past the 255th
// cannot be named and are never drawn.
constexpr std::size_t NAMEABLE_SLICES = std::numeric_limits<std::uint8_t>::max();

// Only switched-on properties use draws, so turning on a switch shifts every draw after it.
void redraw(Step& step, const StepRandomizeSwitches& on, const std::vector<SliceBoundary>& slices,
            SequencerRandom& random) {
    if (on.volume) step.volume = random.uniform(0.2f, 1.0f);
    if (on.pan) step.pan = random.uniform(-1.0f, 1.0f);
    if (on.pitch) step.pitch_offset = static_cast<float>(random.integer(-12, 12));
    if (on.probability) step.probability = random.uniform(0.2f, 1.0f);
    if (on.gate) step.gate = random.uniform(10.0f, 90.0f);
    if (on.accent) step.accent = random.chance(0.3f);
    if (on.reverse) step.reverse = random.chance(0.2f);
    if (on.ratchet) step.ratchet_count = static_cast<std::uint8_t>(random.integer(1, 4));
    if (on.micro) step.micro_offset = random.uniform(0.0f, 50.0f);
    if (on.mutation) step.mutation = random.uniform(0.0f, 1.0f);
    if (on.slice && !slices.empty()) {
        // With 300 slices, count is 255: k lies in 0..254, slice_index in 1..255, and the step
        // takes its sample start and end from slice k.
        const auto count = static_cast<std::uint32_t>(std::min(slices.size(), NAMEABLE_SLICES));
        const std::uint32_t k = random.below(count);
        step.slice_index = static_cast<std::uint8_t>(k + 1);
        step.sample_start_override = slices[k].start;
        step.sample_end_override = slices[k].end;
    }
    if (on.morph) step.morph = random.uniform(0.0f, 1.0f);
}

}  // namespace

void randomize_steps(ChannelPattern& pattern, float probability, const StepRandomizeSwitches& switches,
                     SequencerRandom& random) {
    const std::size_t length = loop_length(pattern);
    for (std::size_t i = 0; i < length; ++i) {
        Step& step = pattern.steps[i];
        if (!step.trigger) continue;
        // The draw is made for every triggered step even with all switches off, so the number of
        // draws depends only on which steps are triggered.
        if (probability > random.unit()) redraw(step, switches, pattern.slice_boundaries, random);
    }
}

}  // namespace varek
