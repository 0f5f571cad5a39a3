#pragma once
// The bytes of a Standard MIDI File of drum notes: format 0, one track, 480
// ticks per quarter note, a tempo event, then note on / note off events on
// MIDI channel 10 without running status, then the end of the track.
//
// Ticks are counted in 64 bits while notes are collected, so nothing wraps;
// a note that would end past tick 4294967295, or two neighbouring events
// further apart than a delta time can say (0x0FFFFFFF ticks), stop the
// export with an error text instead of writing a wrong file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace varek {

inline constexpr std::uint32_t MIDI_TICKS_PER_QUARTER = 480;
// The largest delta time a 4-byte variable-length quantity holds.
inline constexpr std::uint32_t MIDI_MAX_DELTA = 0x0FFFFFFF;
// The last tick a note may reach.
inline constexpr std::uint64_t MIDI_MAX_TICK = 0xFFFFFFFF;

// The most notes one file takes. A whole song of long patterns with every
// step of every channel on stays far below it; beyond it a file would run to
// tens of megabytes that no sequencer opens usefully, and collecting the
// notes would take seconds and hundreds of megabytes, so the exports count
// first and refuse.
inline constexpr std::uint64_t MIDI_MAX_NOTES = 2'000'000;

inline constexpr std::string_view MIDI_TOO_LONG_ERROR = "the sequence is too long for a MIDI file";
inline constexpr std::string_view MIDI_GAP_ERROR = "two notes lie too far apart for a MIDI file";
inline constexpr std::string_view MIDI_TOO_MANY_NOTES_ERROR =
    "the sequence holds more than 2,000,000 notes, too many for a MIDI file";

// Any thread. Microseconds per quarter note for a tempo in beats per minute:
// 60,000,000 / max(bpm, 1), a NaN tempo counting as 1, limited to the 24 bits
// the tempo event holds (tempos below about 3.58 bpm are written as the
// slowest the file can say).
std::uint32_t midi_tempo_micros(float bpm);

// Any thread. Appends the variable-length quantity of `value` (at most
// MIDI_MAX_DELTA): 7-bit groups, most significant first, bit 7 set on every
// group but the last.
void append_midi_vlq(std::string& out, std::uint32_t value);

// Notes collected in any order and written sorted. Any thread; one owner.
class MidiNoteTrack {
public:
    // Room for `notes` notes, so that collecting them allocates once.
    void reserve(std::uint64_t notes);
    // A note on at `tick` and its note off `length` ticks later. False (and
    // nothing added) when the note off would fall past MIDI_MAX_TICK or the
    // track already holds MIDI_MAX_NOTES notes.
    bool add_note(std::uint64_t tick, std::uint8_t note, std::uint8_t velocity, std::uint32_t length);

    // The whole file: events sorted by tick, note offs before note ons at the
    // same tick, otherwise in the order they were added.
    Result<std::string> file_bytes(float tempo_bpm);

private:
    struct Event {
        std::uint32_t tick;
        std::uint8_t note;
        std::uint8_t velocity;
        bool on;
    };
    std::vector<Event> events_;
};

}  // namespace varek
