#pragma once
// The patch randomizer: a complete, playable sound for one voice layer of one
// channel, drawn for a drum archetype in a sound style. The result holds only
// keys of the layer-patch vocabulary, every value on its parameter's own scale;
// keys it lacks (modulation slots 5 to 15 among them) leave the target
// layer's parameters as they are when it is applied. Nothing is kept between
// calls.

#include "params/channel_enums.h"
#include "patch/parsed_patch.h"
#include "randomizer/patch_rng.h"
#include "randomizer/random_style.h"

namespace varek {

// Any thread (GUI: Smart Random, new song, layer B's first use; plug-in
// construction: the initial kit). Draws from the calling thread's generator.
ParsedPatch generate_patch(Archetype archetype, RandomStyle style);

// Any thread. The same, drawing from the given generator: a seeded generator
// gives the same patch on every run.
ParsedPatch generate_patch(Archetype archetype, RandomStyle style, PatchRng& rng);

// Any thread. The body of one generation on the draw scales, without caps or
// conversion: base defaults, the archetype's recipe, the style rules and the
// modulation tail. `style` is already resolved (not Random).
void fill_random_patch(ParsedPatch& patch, Archetype archetype, RandomStyle style, PatchRng& rng);

}  // namespace varek
