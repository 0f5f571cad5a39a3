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

}  // namespace varek::test
