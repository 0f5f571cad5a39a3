#pragma once
// The step sequencer's core: one sixteenth-note tick of the playing pattern
// turned into the hits the engine must fire, for all 8 channels. It decides
// which steps play (step rate, trigger, probability, trig condition, per-step
// randomizing), when each hit falls inside the tick (micro offset, swing,
// groove, the second half of a 1/32 step, ratchet repeats) and what the voice
// receives. It keeps no state: everything comes from the context.

#include <cstddef>
#include <cstdint>

#include "engine/sequencer/tick_random.h"
#include "engine/sequencer/trigger_event.h"
#include "models/pattern.h"
#include "params/groove_template.h"
#include "util/fixed_capacity_list.h"

namespace varek {

// The most ratchet repeats one step can ask for.
inline constexpr std::size_t MAX_RATCHETS = 255;
// The most events one tick can produce: 8 channels, two 1/32 steps each,
// every step at the most ratchets.
inline constexpr std::size_t MAX_TICK_EVENTS = CHANNEL_COUNT * 2 * MAX_RATCHETS;

// Micro offsets and gates are percentages of a sixteenth and are held to
// these bounds when played, whatever a file or an edit stored; so are swing
// (0..100 %) and the groove amount (0..1), which song automation can carry
// from a file. The bounds keep every hit of a tick inside the next 3.05 ticks
// (micro 1 + swing 0.33 + groove 0.22 + the 1/32 half step 0.5 + ratchets
// below 1) and every gate within one sixteenth, which is what the engine's
// fixed queues are sized for.
inline constexpr float MICRO_OFFSET_LIMIT = 100.f;  // -100..100
inline constexpr float GATE_LIMIT = 100.f;          // 0..100
inline constexpr float SWING_LIMIT = 100.f;         // 0..100
// The step's sound values are held to their ranges in the same way: volume
// and mutation 0..1, pan and morph as their ranges say, pitch to these
// semitones and the sample window to 0..100 %. A value that is not finite
// counts as the field's default (volume 1, the others 0 or absent), so a
// file cannot drive a voice into overflow.
inline constexpr float PITCH_LIMIT = 24.f;           // -24..24
inline constexpr float SAMPLE_WINDOW_LIMIT = 100.f;  // 0..100
// Ticks whose hits can be waiting at one time.
inline constexpr std::size_t TICKS_IN_FLIGHT = 4;

struct TickContext {
    const Pattern& pattern;        // the pattern playing this tick
    std::uint64_t tick = 0;        // sixteenths since the pattern (or song entry) started
    std::uint64_t loop_count = 0;  // completed passes of the pattern, for trig conditions
    float tempo = 120.f;           // beats per minute, above 0
    float swing = 0.f;             // percent, 0..100
    float groove_amount = 0.f;     // 0..1
    GrooveTemplate groove = GrooveTemplate::None;
};

// Audio thread (or the offline render thread). Clears `events`, keeping its
// storage, and appends the tick's events: channels in order 0..7, within a
// channel the two 1/32 steps in order, within a step its ratchet repeats in
// time order. `random` supplies every draw; a step that randomizes nothing and
// has probability 1 draws nothing. Never allocates.
void sequence_tick(const TickContext& context, FixedCapacityList<TriggerEvent>& events, TickRandom& random);

}  // namespace varek
