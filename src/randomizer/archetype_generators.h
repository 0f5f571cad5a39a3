#pragma once
// The per-archetype sound recipes. Each runs right after the base defaults,
// overwrites what makes its instrument, and draws everything from the given
// generator. The style picks ranges, variants and extra layers; the FX recipe
// sounds the same in every style.
//
// All functions: the calling thread of `generate_patch`.

#include "randomizer/patch_draft.h"
#include "randomizer/patch_rng.h"
#include "randomizer/random_style.h"

namespace varek {

void random_kick(PatchDraft& patch, RandomStyle style, PatchRng& rng);
void random_snare(PatchDraft& patch, RandomStyle style, PatchRng& rng);
void random_hihat(PatchDraft& patch, RandomStyle style, PatchRng& rng);
void random_clap(PatchDraft& patch, RandomStyle style, PatchRng& rng);
void random_tom(PatchDraft& patch, RandomStyle style, PatchRng& rng);
void random_cymbal(PatchDraft& patch, RandomStyle style, PatchRng& rng);
void random_percussion(PatchDraft& patch, RandomStyle style, PatchRng& rng);
void random_bass(PatchDraft& patch, RandomStyle style, PatchRng& rng);
void random_fx(PatchDraft& patch, PatchRng& rng);

}  // namespace varek
