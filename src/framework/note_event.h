#pragma once
// Note and controller events between a host and the plug-in, in one form for
// every plug-in interface: the wrappers translate the host's events into
// these on the way in and back on the way out. Timings are sample offsets
// within the block (or the piece of a block) that carries the event.

#include <cstdint>

#include "util/fixed_capacity_list.h"

namespace varek {

enum class NoteEventKind : std::uint8_t {
    NoteOn,
    NoteOff,
    ControlChange,
    ChannelPressure,
    PitchBend,
};

struct NoteEvent {
    NoteEventKind kind = NoteEventKind::NoteOn;
    std::uint32_t timing = 0;
    std::uint8_t channel = 0;  // MIDI channel 0..15
    std::uint8_t note = 0;     // NoteOn, NoteOff: 0..127
    std::uint8_t cc = 0;       // ControlChange: controller number 0..127
    float velocity = 0.f;      // NoteOn, NoteOff: 0..1
    float value = 0.f;         // ControlChange, ChannelPressure: 0..1; PitchBend: 0..1, 0.5 centre
};

// A block's events, in time order. Built with room for the most a block
// carries; a full list drops and counts instead of allocating.
using NoteEventList = FixedCapacityList<NoteEvent>;

// Any thread. A note-on event.
constexpr NoteEvent note_on_event(std::uint32_t timing, std::uint8_t channel, std::uint8_t note,
                                  float velocity) {
    return {NoteEventKind::NoteOn, timing, channel, note, 0, velocity, 0.f};
}
// Any thread. A note-off event.
constexpr NoteEvent note_off_event(std::uint32_t timing, std::uint8_t channel, std::uint8_t note,
                                   float velocity) {
    return {NoteEventKind::NoteOff, timing, channel, note, 0, velocity, 0.f};
}
// Any thread. A controller change.
constexpr NoteEvent control_change_event(std::uint32_t timing, std::uint8_t channel, std::uint8_t cc,
                                         float value) {
    return {NoteEventKind::ControlChange, timing, channel, 0, cc, 0.f, value};
}

// Any thread. A note-on or note-off from a host's note record, its channel
// clamped to 0..15 and its velocity to 0..1.
NoteEvent host_note_event(bool on, std::uint32_t timing, std::int32_t channel, std::uint8_t note,
                          double velocity);

// Any thread. The event that a short MIDI channel message stands for:
// note-on (velocity 0 counts as note-off), note-off, control change, channel
// pressure and pitch bend; false for anything else (system messages,
// polyphonic pressure, program change) and for a message too short to hold
// its data bytes.
bool note_event_from_midi(std::uint32_t timing, const std::uint8_t* bytes, std::uint32_t size,
                          NoteEvent& out);

// Any thread. The short MIDI message an event stands for, written into
// `bytes`; returns its length (2 for channel pressure, 3 for the rest).
// Values outside 0..1 are held to the ends of the range; note-off velocities
// are sent as they are.
std::uint32_t midi_from_note_event(const NoteEvent& event, std::uint8_t (&bytes)[3]);

}  // namespace varek
