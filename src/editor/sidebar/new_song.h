#pragma once
// "New Song": a fresh kit and empty patterns at once, without asking and
// without saving. Tempo 120, swing 0 and no groove, gain 0.8; 13 default
// patterns; every channel's layer A reset to a plain base (the keys below)
// and then given a random sound for the kit's archetype; pattern 0
// selected; every channel unmuted, unsoloed and playing with nothing
// queued; chain and song emptied; song mode off; the automation window
// closed. Layer B, sample paths, slice markers and channel names are left as
// they are.
//
// Threads: GUI thread.

#include <array>

#include "editor/editor_state.h"
#include "framework/params/param_setter.h"
#include "params/channel_enums.h"
#include "patch/parsed_patch.h"
#include "randomizer/patch_rng.h"

namespace varek {

// The layer-A values every channel starts from before its random sound:
// a 55 Hz sine with a 30 ms decay, no modulation, noise, filtering, drive or
// sends, level 0.8, centred, the second oscillator and noise off.
ParsedPatch new_song_base_patch();

// Channels 1..6 are Kick, Snare, HiHat, Clap, Tom, Percussion; a fair coin
// makes 7 and 8 Bass and FX, else 7 is Cymbal and a second coin makes 8
// Bass or FX (chances 1/2, 1/4, 1/4).
std::array<Archetype, CHANNEL_COUNT> new_song_archetypes(PatchRng& rng);

// The whole New Song, drawing the kit from `rng` (the thread's own generator
// in the product). Each step takes only its own lock; one whose lock was
// abandoned is skipped and the others still run.
void new_song(EditorState& state, ParamSetter& setter, PatchRng& rng);

}  // namespace varek
