// MIDI note input and live recording: played notes trigger channels with
// the sound of the step the sequencer is on, arm notes open channels for
// MIDI gate mode, and recorded hits switch steps on in the engine's pattern
// copy and in the editor's shared pattern set.
// Audio thread only: the shared set is only ever try-locked.

#include <algorithm>
#include <cmath>

#include "engine/sequencer/sequence_tick.h"
#include "engine/sequencer/step_rate_ticks.h"
#include "engine/synth/relaxed_order.h"
#include "engine/synth/synth_engine.h"

namespace varek {

namespace {

// The step of `channel` the sequencer is on at `tick`; 0 for length 0.
std::uint64_t current_position(const ChannelPattern& channel, std::uint64_t tick) {
    return (tick >> step_rate_shift(channel.step_rate)) % std::max<std::uint64_t>(channel.length, 1);
}

// A step's gate as the fraction of a sixteenth a played note gets, held to
// the same bounds the sequencer plays.
std::optional<float> gate_fraction(const std::optional<float>& gate) {
    if (!gate || std::isnan(*gate)) return std::nullopt;
    return std::clamp(*gate, 0.f, GATE_LIMIT) / 100.f;
}

void set_trigger(Pattern& pattern, const PendingRecord& record) {
    auto& steps = pattern.channels[record.channel].steps;
    if (record.step < steps.size()) steps[record.step].trigger = true;
}

}  // namespace

void SynthEngine::handle_note_on(std::uint8_t note, float velocity, bool playing_now) {
    if (note >= FIRST_TRIGGER_NOTE && note < FIRST_TRIGGER_NOTE + ENGINE_CHANNELS) {
        const std::uint64_t channel = note - FIRST_TRIGGER_NOTE;
        const std::uint64_t pattern = current_pattern->load(RELAXED);
        ChannelHit hit{.velocity = velocity};
        if (pattern < REGULAR_PATTERN_COUNT) {
            const ChannelPattern& cp = patterns[pattern].channels[channel];
            const std::uint64_t pos = current_position(cp, step_counter);
            // The step lends its sound, not its rules: a played note always
            // sounds once, at its own velocity, forwards.
            if (pos < cp.steps.size()) {
                const Step& step = cp.steps[pos];
                hit.gate_fraction = gate_fraction(step.gate);
                hit.pitch = step.pitch_offset;
                hit.pan = step.pan;
                hit.mutation = step.mutation;
                hit.sample_start = step.sample_start_override;
                hit.sample_end = step.sample_end_override;
                hit.morph = step.morph;
            }
            hit.locks = apply_lanes(channel, cp, pos, false);
        }
        trigger_channel(channel, hit);
        if (playing_now && record_switch->load(RELAXED)) record_step(channel);
    }
    if (note >= FIRST_ARM_NOTE && note < FIRST_ARM_NOTE + ENGINE_CHANNELS)
        arm_flags[note - FIRST_ARM_NOTE] = true;
}

void SynthEngine::handle_note_off(std::uint8_t note) {
    if (note >= FIRST_ARM_NOTE && note < FIRST_ARM_NOTE + ENGINE_CHANNELS)
        arm_flags[note - FIRST_ARM_NOTE] = false;
}

void SynthEngine::record_step(std::uint64_t channel) {
    if (channel >= ENGINE_CHANNELS) return;
    // While a fill plays, current_pattern still names the regular pattern.
    const std::uint64_t pattern = current_pattern->load(RELAXED);
    if (pattern >= REGULAR_PATTERN_COUNT) return;
    const PendingRecord record{pattern, channel,
                               current_position(patterns[pattern].channels[channel], step_counter)};
    set_trigger(patterns[pattern], record);
    if (!shared_patterns) return;
    pending_records.push(record);
    write_pending_records();
}

void SynthEngine::write_pending_records() {
    if (!shared_patterns) return;
    bool waiting = false;
    for (std::size_t k = 0; k < pending_records.size(); ++k) waiting = waiting || !pending_records[k].written;
    if (!waiting) return;
    auto lock = shared_patterns->try_lock();
    if (!lock) return;  // busy: a later block writes them
    // A set whose last holder failed is not written to any more.
    const bool trusted = !lock->abandoned();
    for (std::size_t k = 0; k < pending_records.size(); ++k) {
        PendingRecord& record = pending_records[k];
        if (!record.written && trusted) set_trigger((**lock).patterns[record.pattern], record);
        record.written = true;
    }
    if (trusted) shared_patterns->note_written();
}

}  // namespace varek
