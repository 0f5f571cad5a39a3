#pragma once
// The stages of one random patch around the archetype recipe, in the order
// `fill_random_patch` and `generate_patch` run them: base defaults, recipe,
// style rules, modulation tail; then the safety caps and the conversion of
// the keys drawn on a scale other than their parameter's.
//
// All functions: the calling thread of `generate_patch`.

#include "params/channel_enums.h"
#include "randomizer/patch_draft.h"
#include "randomizer/patch_rng.h"
#include "randomizer/random_style.h"

namespace varek {

// Every number and text key a random patch always carries, so applying it
// overwrites at least these parameters of the target layer. The pan is the
// one drawn value.
void write_base_defaults(PatchDraft& patch, Archetype archetype, PatchRng& rng);

// Clean keeps the drive at 5 at most and removes bit-crush; the other styles
// act only through the recipes, the tail and the caps.
void apply_style_rules(PatchDraft& patch, RandomStyle style);

// Fills the first slot of LFO 1, modulation envelope 1 and LFO 2 when the
// recipe left it free, with chances, waves and rates by style.
void apply_modulation_tail(PatchDraft& patch, RandomStyle style, PatchRng& rng);

// Keeps loud, long or screaming results in check: less level under heavy
// drive, a ceiling on the oscillator decay (not for Cymbal, FX or Chaos) and
// on the resonance under drive. Works on the draw scales, before conversion.
void apply_safety_caps(PatchDraft& patch, Archetype archetype, RandomStyle style);

}  // namespace varek
