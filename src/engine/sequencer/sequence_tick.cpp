// Audio thread only: nothing here allocates, locks or waits.
#include "engine/sequencer/sequence_tick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/sequencer/groove.h"
#include "engine/sequencer/step_rate_ticks.h"
#include "util/bounded.h"

namespace varek {
namespace {

// What every step of the tick shares.
struct TickTiming {
    // The length of one sixteenth in seconds; gate lengths, micro offsets and ratchet spacing are
    // all scaled from it. At 120 BPM it is 60 / 120 * 0.25 = 0.125 s.
    float sixteenth = 0.f;  // seconds
    // Worked out once per tick and added to every channel's hits, so all channels swing and groove
    // together.
    float shift = 0.f;      // swing and groove, seconds
    std::uint64_t loop_count = 0;
};

// A present value held to [lo, hi]; a non-finite one counts as absent.
std::optional<float> bounded_optional(const std::optional<float>& value, float lo, float hi) {
    // The finite test comes first, since std::clamp's comparisons would let a NaN through
    // unchanged.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return std::clamp(*value, lo, hi);
}

// A randomized gate is absent on half the draws, and otherwise falls in 1..100 %, so it is never
// 0.
std::optional<float> draw_gate(const Step& step, TickRandom& random) {
    if (step.rnd_gate) {
        if (!random.coin()) return std::nullopt;
        return random.range(1.f, GATE_LIMIT);
    }
    return bounded_optional(step.gate, 0.f, GATE_LIMIT);
}

void draw_sample_window(const Step& step, const ChannelPattern& channel, TriggerEvent& event,
                        TickRandom& random) {
    // Without slice randomizing, the step's own window plays; an absent override leaves that field
    // of the event unset.
    if (!step.rnd_slice) {
        event.sample_start = bounded_optional(step.sample_start_override, 0.f, SAMPLE_WINDOW_LIMIT);
        event.sample_end = bounded_optional(step.sample_end_override, 0.f, SAMPLE_WINDOW_LIMIT);
        return;
    }
    // Slice numbers are one byte: 0 plays the whole sample, k plays slice k - 1.
    const std::size_t slices = channel.slice_boundaries.size();
    // Held to 32 bits so that integer() can take the slice count.
    const auto hi = std::uint32_t(std::min<std::size_t>(slices, std::numeric_limits<std::uint32_t>::max()));
    // integer() draws 0..slices inclusive, so the whole sample is as likely as any one slice. With
    // 3 boundaries the draw is 0..3, and a 2 plays boundaries[1].
    const auto slice = std::uint8_t(random.integer(hi));
    // A 0 leaves the window unset, so the whole sample plays.
    if (slice == 0 || slice > slices) return;
    event.sample_start = channel.slice_boundaries[slice - 1].start;
    event.sample_end = channel.slice_boundaries[slice - 1].end;
}

// Appends the hits of one step; `offset` is the tick's swing and groove plus
// the sub-step's own delay.
void play_step(const Step& step, const ChannelPattern& channel, std::uint64_t index, float offset,
               const TickTiming& timing, FixedCapacityList<TriggerEvent>& events, TickRandom& random) {
    // Each test draws only when it is reached, so a step that stays silent at its trigger uses at
    // most one draw.
    if (!(step.rnd_trigger ? random.coin() : step.trigger)) return;
    const float probability = step.rnd_probability ? random.unit() : step.probability;
    // A probability of 1 or more skips the draw entirely. With 0.25, the step plays only when the
    // draw is at most 0.25.
    if (probability < 1.f && random.unit() > probability) return;
    if (!step.trig_condition.plays(timing.loop_count)) return;

    // The micro offset is a percentage of a sixteenth, and a negative one plays the hit early.
    const float micro = step.rnd_micro
                            ? random.range(-MICRO_OFFSET_LIMIT, MICRO_OFFSET_LIMIT)
                            : bounded_or(step.micro_offset, -MICRO_OFFSET_LIMIT, MICRO_OFFSET_LIMIT, 0.f);
    // A randomized count is 1..4; a stored count of 0 still plays once.
    const unsigned ratchets =
        step.rnd_ratchet ? 1 + random.integer(3) : std::max<unsigned>(step.ratchet_count, 1);
    const std::optional<float> gate = draw_gate(step, random);

    // The event is filled once, and every ratchet repeat pushes a copy of it that differs only in
    // time_offset.
    TriggerEvent event;
    event.channel = index;
    event.velocity = step.rnd_volume ? random.unit() : bounded_or(step.volume, 0.f, 1.f, 1.f);
    event.pan = step.rnd_pan ? random.range(-1.f, 1.f) : bounded_or(step.pan, -1.f, 1.f, 0.f);
    event.pitch = step.rnd_pitch ? random.range(-PITCH_LIMIT, PITCH_LIMIT)
                                 : bounded_or(step.pitch_offset, -PITCH_LIMIT, PITCH_LIMIT, 0.f);
    event.accent = step.rnd_accent ? random.coin() : step.accent;
    event.reverse = step.rnd_reverse ? random.coin() : step.reverse;
    event.mutation = step.rnd_mutation ? random.unit() : bounded_or(step.mutation, 0.f, 1.f, 0.f);
    event.morph =
        step.rnd_morph ? std::optional<float>(random.unit()) : bounded_optional(step.morph, 0.f, 1.f);
    if (gate) {
        // At 0.125 s, a 50 % gate gives 0.0625 s and a fraction of 0.5.
        event.gate_seconds = timing.sixteenth * *gate / 100.f;
        event.gate_fraction = *gate / 100.f;
    }
    draw_sample_window(step, channel, event, random);

    // Ratchet repeats share the step's sixteenth, whatever the step rate.
    const float base = timing.sixteenth * micro / 100.f + offset;
    // 4 ratchets at 0.125 s fall 0.03125 s apart, the last at base + 0.09375 s.
    const float spacing = timing.sixteenth / float(ratchets);
    for (unsigned j = 0; j < ratchets; ++j) {
        event.time_offset = base + spacing * float(j);
        events.push_back(event);
    }
}

void play_position(const ChannelPattern& channel, std::uint64_t index, std::uint64_t position, float offset,
                   const TickTiming& timing, FixedCapacityList<TriggerEvent>& events, TickRandom& random) {
    // Each channel wraps at its own length, so channels of different lengths loop independently.
    // At length 12, position 14 plays step 2.
    const std::uint64_t at = position % channel.length;
    // Positions at or past the held steps stay silent.
    if (at >= channel.steps.size()) return;
    play_step(channel.steps[at], channel, index, offset, timing, events, random);
}

}  // namespace

void sequence_tick(const TickContext& context, FixedCapacityList<TriggerEvent>& events, TickRandom& random) {
    // Clearing drops the previous tick's events.
    events.clear();
    const std::uint64_t tick = context.tick;

    TickTiming timing;
    timing.sixteenth = 60.f / context.tempo * 0.25f;
    timing.loop_count = context.loop_count;
    // Swing follows the tick's parity only, so steps slower than a sixteenth
    // (which start on even ticks) are never swung.
    const float swing_percent = bounded(context.swing, 0.f, SWING_LIMIT);
    // On an odd tick at 120 BPM with 50 % swing, the shift is 0.125 * 0.33 * 0.5 ≈ 0.0206 s.
    const float swing = (tick % 2 == 1) ? timing.sixteenth * 0.33f * (swing_percent / 100.f) : 0.f;
    const float groove = groove_fraction(context.groove, tick) * bounded(context.groove_amount, 0.f, 1.f);
    timing.shift = swing + timing.sixteenth * groove;

    for (std::uint64_t c = 0; c < CHANNEL_COUNT; ++c) {
        const ChannelPattern& channel = context.pattern.channels[c];
        // Skipped here, before play_position takes the position modulo the length, which would
        // divide by zero.
        if (channel.length == 0) continue;
        // At tick 3, a 1/32 channel plays steps 6 and 7.
        if (channel.step_rate == StepRate::s32) {
            // Two steps per tick, the second half a sixteenth later.
            play_position(channel, c, 2 * tick, timing.shift, timing, events, random);
            play_position(channel, c, 2 * tick + 1, timing.shift + timing.sixteenth / 2.f, timing, events,
                          random);
            continue;
        }
        const unsigned shift = step_rate_shift(channel.step_rate);
        // Only ticks that are multiples of 2^shift play. At s4 (shift 2), tick 8 plays step 2 and
        // ticks 9..11 play nothing.
        if ((tick & ((std::uint64_t(1) << shift) - 1)) != 0) continue;
        play_position(channel, c, tick >> shift, timing.shift, timing, events, random);
    }
}

}  // namespace varek
