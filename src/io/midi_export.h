#pragma once
// Standard MIDI File export of drum sequences, for taking a pattern or a
// whole arrangement into another sequencer. Every triggered step becomes one
// note on MIDI channel 10: note 36 + channel index, moved by the step's pitch
// offset, one sixteenth (120 ticks) per step whatever the channel's step
// rate. Probability, trig conditions, ratchets, micro timing, accent, reverse,
// mute and solo play no part.
//
// Both exports are pure: they read only their arguments and return the
// file's bytes. The editor calls them on the GUI thread while it holds the
// PatternSet lock and writes the bytes on a worker thread afterwards. They
// fail only when the sequence leaves what a MIDI file can hold or holds more
// than MIDI_MAX_NOTES notes (see midi_note_track.h), which patterns made in
// the editor never do; both are found before any note is collected.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "models/pattern.h"
#include "models/step.h"
#include "util/result.h"

namespace varek {

inline constexpr std::uint64_t MIDI_TICKS_PER_STEP = 120;
// Note length of a step without a gate: 90 % of a step.
inline constexpr std::uint32_t MIDI_UNGATED_NOTE_TICKS = 108;
inline constexpr int MIDI_BASE_NOTE = 36;

// Any thread. Every pattern of `chain` (pattern indices) one after the other,
// all 8 channels each. Entries above 11 (the fill pattern and anything past
// the 13 patterns) are left out; with nothing left, pattern 0 is exported.
// A pattern lasts as long as its longest channel that has a triggered step
// (or, with none, its longest channel, at least one step); shorter channels
// repeat from their first step to fill it.
Result<std::string> export_song_midi(std::span<const std::uint64_t> chain, std::span<const Pattern> patterns,
                                     float tempo_bpm);

// Any thread. One channel pattern: its first min(steps held, length) steps,
// once. A channel index above 7 counts as 7.
Result<std::string> export_pattern_midi(std::span<const Step> steps, std::uint64_t length,
                                        std::size_t channel, float tempo_bpm);

// Any thread. The note of a step: the pitch offset rounded (halves away from
// zero) added to 36 + channel, limited to 0..127; a NaN offset counts as 0.
std::uint8_t midi_step_note(float pitch_offset, std::size_t channel);

// Any thread. 100 x volume limited to 1..127, truncated; a NaN volume gives 0.
std::uint8_t midi_step_velocity(float volume);

// Any thread. gate / 100 x 120 ticks truncated (at least 1, at most
// MIDI_MAX_DELTA so that one long note alone never makes the file
// unwritable); MIDI_UNGATED_NOTE_TICKS without a gate.
std::uint32_t midi_step_length(const std::optional<float>& gate);

}  // namespace varek
