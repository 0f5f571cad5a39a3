#pragma once
// The records of the engine's event and note queues and the queues' fixed
// sizes. Every queue takes its whole storage when the engine is built (a
// live engine's in its arena, backed at activation: engine_arena.h) and
// never grows on the audio thread: the sizes below are the most the
// sequencer can produce at a steady tempo, and anything beyond (a host that
// jumps the tempo while a pattern at the most ratchets is waiting) is dropped
// and counted instead of allocating.

#include <cstddef>
#include <cstdint>

#include "engine/sequencer/sequence_tick.h"
#include "engine/sequencer/trigger_event.h"
#include "engine/voice/lane_values.h"

namespace varek {

// An event due in the current sample, with the lane targets its step locks
// (which its hit keeps).
struct DueTrigger {
    TriggerEvent event;
    LaneLocks locks{};
};

// An event waiting for its time offset.
struct DelayedTrigger {
    TriggerEvent event;
    std::uint64_t samples_left = 0;
    LaneLocks locks{};
};

// A running gate: when it runs out the channel's voice is released and a
// note-off is sent.
struct GateTimer {
    std::uint64_t samples_left = 0;
    std::uint64_t channel = 0;
};

// Notes of the current block for the host's MIDI output (channel 10).
struct MidiNoteOnOut {
    std::uint32_t offset = 0;  // sample index in the block
    std::uint8_t note = 0;     // 36 + channel
    float velocity = 0.f;      // 0..1
};
struct MidiNoteOffOut {
    std::uint32_t offset = 0;
    std::uint8_t note = 0;
};

// One tick's events, and the events due in one sample (they all come from
// the tick of that sample).
inline constexpr std::size_t TICK_EVENTS_CAPACITY = MAX_TICK_EVENTS;
inline constexpr std::size_t DUE_CAPACITY = MAX_TICK_EVENTS;
// A hit fires within 3.05 ticks of its tick, so at most four ticks' hits wait.
inline constexpr std::size_t DELAYED_CAPACITY = MAX_TICK_EVENTS * TICKS_IN_FLIGHT;
// A gate lasts at most one sixteenth from its hit; the hits that fire within
// one sixteenth come from at most five ticks.
inline constexpr std::size_t GATE_CAPACITY = MAX_TICK_EVENTS * (TICKS_IN_FLIGHT + 1);
// The notes of one block: every hit of eight ticks, all that can fire in a
// block of up to four sixteenths (8192 samples at 300 BPM and 44.1 kHz are
// 3.7) even at the most ratchets.
inline constexpr std::size_t MIDI_NOTE_CAPACITY = MAX_TICK_EVENTS * 8;

}  // namespace varek
