#pragma once
// The sound a new instance starts with: one randomly styled patch per
// channel. Channels 1 to 6 are a kick, snare, hi-hat, clap, tom and
// percussion; channel 7 is a bass or a cymbal on a fair coin; channel 8 is
// an effect sound when channel 7 became the bass, else a bass or an effect
// sound on a second coin. So the kit ends (Bass, FX) half the time and
// (Cymbal, Bass) or (Cymbal, FX) a quarter of the time each.

#include <array>

#include "params/channel_enums.h"
#include "params/plugin_params.h"
#include "randomizer/patch_rng.h"

namespace varek {

using KitArchetypes = std::array<Archetype, CHANNEL_COUNT>;

// Any thread. The 8 archetypes; one or two draws of 64 bits, a draw below
// 2^63 counting as heads.
KitArchetypes draw_kit_archetypes(PatchRng& rng);

// Main thread (plug-in construction), before the tree is shared: the draws
// above, then for channel 1..8 a patch of the channel's archetype in a
// random style, which replaces the channel's parameters. The parameters the
// patch sets take its values as their defaults too, so a host's reset to
// default returns to the kit's sound; layer B stays at the definitions'
// defaults.
void build_initial_kit(PluginParams& params, PatchRng& rng);

}  // namespace varek
