/*
 * Clamps level, oscillator decay and resonance after the recipe; a draft without DistAmt reads as
 * 0, so both drive caps stay off.
 */
#include "randomizer/randomizer_stages.h"

namespace varek {

void apply_safety_caps(PatchDraft& patch, Archetype archetype, RandomStyle style) {
    if (patch.number_or("DistAmt", 0.f) > 50.f) patch.limit("Level", 0.6f);

    const bool long_decay_allowed =
        archetype == Archetype::Cymbal || archetype == Archetype::FX || style == RandomStyle::Chaos;
    // Bass decay stops at 10000, the other capped archetypes at 5000.
    if (!long_decay_allowed) patch.limit("OscDcy", archetype == Archetype::Bass ? 10000.f : 5000.f);

    if (patch.number_or("DistAmt", 0.f) > 40.f) patch.limit("FilRes", 60.f);
}

}  // namespace varek
