#pragma once
// Small readers of channel patterns for the sequencer tool tests.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "models/channel_pattern.h"

namespace varek::test {

// A channel pattern whose loop is `length` steps, 64 steps held.
inline ChannelPattern pattern_of_length(std::uint64_t length) {
    ChannelPattern pattern;
    pattern.length = length;
    return pattern;
}

// Indexes of the triggered steps among all the held steps, ascending.
inline std::vector<std::size_t> triggered_steps(const ChannelPattern& pattern) {
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < pattern.steps.size(); ++i) {
        if (pattern.steps[i].trigger) indexes.push_back(i);
    }
    return indexes;
}

inline std::vector<std::size_t> accented_steps(const ChannelPattern& pattern) {
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < pattern.steps.size(); ++i) {
        if (pattern.steps[i].accent) indexes.push_back(i);
    }
    return indexes;
}

// One field of every step of the loop.
template <class Field>
std::vector<Field> loop_values(const ChannelPattern& pattern, Field Step::*field) {
    std::vector<Field> values;
    for (std::size_t i = 0; i < pattern.length && i < pattern.steps.size(); ++i)
        values.push_back(pattern.steps[i].*field);
    return values;
}

inline std::size_t hit_count(const ChannelPattern& pattern, std::size_t length) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < length && i < pattern.steps.size(); ++i)
        count += pattern.steps[i].trigger ? 1 : 0;
    return count;
}

// A fully triggered step whose every field differs from the default.
inline Step busy_step() {
    Step step;
    step.trigger = true;
    step.accent = true;
    step.probability = 0.6f;
    step.reverse = true;
    step.volume = 0.3f;
    step.pan = -0.4f;
    step.pitch_offset = 7.0f;
    step.micro_offset = 12.0f;
    step.ratchet_count = 3;
    step.gate = 40.0f;
    step.mutation = 0.2f;
    step.morph = 0.8f;
    step.trig_condition = TrigCondition::ratio(1, 2);
    step.slice_index = 2;
    step.sample_start_override = 10.0f;
    step.sample_end_override = 20.0f;
    step.rnd_pan = true;
    return step;
}

}  // namespace varek::test
