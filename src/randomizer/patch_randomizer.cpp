/*
 * Builds a random patch in stages on one draft: base defaults, the archetype's recipe, the style's
 * rules and then the modulation tail, each overwriting keys set by the stages before it.
 * generate_patch adds the safety caps and the conversion from the drawn scales, which
 * fill_random_patch leaves out. A direct caller of fill_random_patch therefore gets values still
 * on the draw scale.
 */
#include "randomizer/patch_randomizer.h"

#include "randomizer/archetype_generators.h"
#include "randomizer/draw_scales.h"
#include "randomizer/randomizer_stages.h"

namespace varek {
namespace {

void run_recipe(PatchDraft& patch, Archetype archetype, RandomStyle style, PatchRng& rng) {
    switch (archetype) {
        case Archetype::Kick:
            return random_kick(patch, style, rng);
        case Archetype::Snare:
            return random_snare(patch, style, rng);
        case Archetype::HiHat:
            return random_hihat(patch, style, rng);
        case Archetype::Clap:
            return random_clap(patch, style, rng);
        case Archetype::Tom:
            return random_tom(patch, style, rng);
        case Archetype::Cymbal:
            return random_cymbal(patch, style, rng);
        case Archetype::Percussion:
            return random_percussion(patch, style, rng);
        case Archetype::Bass:
            return random_bass(patch, style, rng);
        case Archetype::FX:
            return random_fx(patch, rng);
    }
}

}  // namespace

void fill_random_patch(ParsedPatch& patch, Archetype archetype, RandomStyle style, PatchRng& rng) {
    PatchDraft draft(patch);
    write_base_defaults(draft, archetype, rng);
    run_recipe(draft, archetype, style, rng);
    apply_style_rules(draft, style);
    apply_modulation_tail(draft, style, rng);
}

ParsedPatch generate_patch(Archetype archetype, RandomStyle style, PatchRng& rng) {
    // A stored archetype index outside the list plays as a kick.
    if (static_cast<std::size_t>(archetype) >= ARCHETYPE_NAMES.size()) archetype = Archetype::Kick;
    ParsedPatch patch;
    // The style is resolved once with the same generator, so the recipe, the tail and the caps all
    // see the same concrete style.
    const RandomStyle resolved = resolve_style(style, rng);
    fill_random_patch(patch, archetype, resolved, rng);
    PatchDraft draft(patch);
    apply_safety_caps(draft, archetype, resolved);
    // Conversion comes after the caps, so the caps see FilRes and the transient keys on the
    // percent scale they were drawn on.
    convert_to_parameter_scales(patch);
    return patch;
}

ParsedPatch generate_patch(Archetype archetype, RandomStyle style) {
    // Uses the calling thread's generator.
    return generate_patch(archetype, style, thread_patch_rng());
}

}  // namespace varek
