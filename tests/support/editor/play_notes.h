#pragma once
// Plays an editor test's instrument the way a host's process call does, so
// that a test can hear what the editor changed.
//
// Threads: the test's thread plays the host's audio thread (never while it
// draws a frame).

#include <cstdint>
#include <span>
#include <vector>

#include "framework/note_event.h"
#include "plugin/drum_plugin.h"

namespace varek::test {

// One block of `frames` with `notes` (timed within it) and the host stopped;
// the main output's left side.
std::vector<float> play_block(DrumPlugin& plugin, std::span<const NoteEvent> notes,
                              std::uint32_t frames = 2048);

// `blocks` blocks of `frames` without notes and with the host's transport
// rolling, as a host plays the instrument while its sequencer runs.
void play_rolling(DrumPlugin& plugin, int blocks = 1, std::uint32_t frames = 2048);

}  // namespace varek::test
