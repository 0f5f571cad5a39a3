/*
 * Per-frame arithmetic for the channel editor. Column widths, step ticks and ratchet periods feed
 * the envelope clock. fill_mod_ring_context gathers these, the LFO phases and the current
 * pattern's lanes into the context the knob rings read. The envelope clock's start time lives in
 * GUI memory, keyed by channel, so it carries over from one frame to the next.
 */
#include "editor/channel/channel_frame_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varek {

float channel_column_width(float available, float spacing) {
    const float frame_margins = 16.f;
    // Example: with spacing 8 the gaps are 4 × (16 + 4) = 80; with 1000 points available, (1000 −
    // 16 − 80) / 5 = 180.8, which is raised to 198.
    const float gaps = 4.f * (2.f * spacing + 4.f);
    return std::max((available - frame_margins - gaps) / 5.f, CHANNEL_COLUMN_MIN_WIDTH);
}

std::uint64_t step_ticks(StepRate rate) {
    switch (rate) {
        case StepRate::s32:
        case StepRate::s16:
            return 1;
        case StepRate::s8:
            return 2;
        case StepRate::s4:
            return 4;
        case StepRate::s2:
            return 8;
        case StepRate::s1:
            return 16;
    }
    // Reached only for a value outside the named rates; it counts as one tick.
    return 1;
}

float step_period(float tempo, unsigned ratchets) {
    // Example: 120 BPM gives 15 / 120 = 0.125 s per sixteenth, and three ratchets give about
    // 0.0417 s each.
    const float sixteenth = 15.f / std::max(tempo, 1.f);
    return std::max(sixteenth / float(std::max(ratchets, 1u)), 0.001f);
}

unsigned current_step_ratchets(const ChannelPattern& pattern, std::uint64_t position) {
    const std::uint64_t length = std::max<std::uint64_t>(pattern.length, 1);
    // Example: length 16 and position 35 give step 3. A length of 0 counts as 1, so the modulo
    // never divides by zero.
    const std::uint64_t index = position % length;
    if (index >= pattern.steps.size()) return 1;
    return std::max<unsigned>(pattern.steps[index].ratchet_count, 1);
}

float lfo_display_phase(float published) {
    return std::fabs(published - std::trunc(published));
}

EnvClock advance_env_clock(GuiMemory& memory, std::size_t channel, std::uint64_t position, float now,
                           bool running, float period) {
    const GuiId seen_id = gui_id("mod_env_step_seen", channel);
    const GuiId start_id = gui_id("mod_env_step_start", channel);
    // A channel with nothing stored yet reads the largest uint64 value, which restarts the clock
    // unless the position happens to equal it.
    const std::uint64_t seen = memory.get(seen_id, std::numeric_limits<std::uint64_t>::max());
    float start = memory.get(start_id, now);
    if (seen != position) {
        memory.set(seen_id, position);
        memory.set(start_id, now);
        start = now;
    }
    EnvClock clock;
    // Clamped at 0 in case the stored start time is later than now.
    clock.since_step = running ? std::max(now - start, 0.f) : 0.f;
    clock.step_period = period;
    clock.now = now;
    return clock;
}

void fill_mod_ring_context(ModRingContext& context, GuiMemory& memory, const ChannelFrameInputs& in) {
    const ChannelPattern* pattern = nullptr;
    if (in.patterns != nullptr) {
        const std::size_t index =
            std::size_t(std::min<std::uint64_t>(in.current_pattern, FILL_PATTERN_INDEX));
        pattern = &in.patterns->patterns[index].channels[in.channel];
    }
    const unsigned ratchets = pattern != nullptr ? current_step_ratchets(*pattern, in.play_position) : 1;

    context.layer = in.layer;
    context.env_clock = advance_env_clock(memory, in.channel, in.play_position, in.now, in.running,
                                          step_period(in.tempo, ratchets));
    const float lfo1 = lfo_display_phase(in.lfo1);
    const float lfo2 = lfo_display_phase(in.lfo2);
    // The moved flags compare against the previous frame's phases, which the context still holds
    // until they are overwritten just below.
    context.lfo1_moved = lfo1 != context.lfo1_phase;
    context.lfo2_moved = lfo2 != context.lfo2_phase;
    context.lfo1_phase = lfo1;
    context.lfo2_phase = lfo2;
    context.running = in.running;
    if (pattern != nullptr) {
        context.lanes = pattern->param_lanes;
        context.lane_length = std::max<std::uint64_t>(pattern->length, 1);
        context.step_ticks = step_ticks(pattern->step_rate);
        context.position = in.play_position;
    } else if (in.patterns_busy) {
        context.position = in.play_position;
    } else {
        context.lanes.clear();
        context.lane_length = 16;
        context.step_ticks = 1;
        context.position = 0;
    }
}

}  // namespace varek
