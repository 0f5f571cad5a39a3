/*
 * Builds a fresh pattern for a channel from its archetype. It resets every held step, writes a
 * drawn variant and may rotate it or flip one trigger. It then adds ghost notes and tops the loop
 * up to the archetype's minimum. All draws come from one random source in a fixed order.
 */
#include "engine/sequencer/generate/generate_pattern.h"

#include <algorithm>

#include "engine/sequencer/generate/archetype_variants.h"
#include "engine/sequencer/generate/ensure_min_hits.h"
#include "engine/sequencer/generate/ghost_notes.h"
#include "engine/sequencer/loop_length.h"

namespace varek {

namespace {

constexpr float VARIATION_CHANCE = 0.3f;
constexpr float GHOST_AMOUNT = 0.25f;

enum class Variation { None, Rotate, Toggle };

std::uint64_t minimum_hits(Archetype archetype) {
    switch (archetype) {
        case Archetype::Kick:
            return 4;
        case Archetype::Snare:
            return 2;
        case Archetype::HiHat:
            return 8;
        default:
            return 1;
    }
}

}  // namespace

void generate_pattern(ChannelPattern& pattern, Archetype archetype, SequencerRandom& random) {
    archetype = listed_archetype(archetype);
    for (Step& step : pattern.steps) step = Step{};
    const std::size_t length = loop_length(pattern);
    if (length == 0) return;

    // The ghost seed is drawn before the variant, so the ghost notes do not move with the number
    // of draws the variant makes.
    const auto ghost_seed = static_cast<std::int32_t>(random.next_u32());
    const Variation variation =
        random.chance(VARIATION_CHANCE) ? static_cast<Variation>(random.integer(1, 2)) : Variation::None;
    const std::size_t count = archetype_variant_count(archetype);
    write_archetype_variant(pattern, archetype, random.below(static_cast<std::uint32_t>(count)), random);

    const auto loop = pattern.steps.begin();
    if (variation == Variation::Rotate) {
        // Step j takes the old step (j - shift) mod length, with all its fields.
        const auto shift = static_cast<std::size_t>(random.integer(1, 3)) % length;
        // With length 16 and shift 2, the range rotates left by 14: old step 14 becomes step 0 and
        // old step 0 becomes step 2. A one-step loop gets shift 0 and is left as it is.
        std::rotate(loop, loop + static_cast<std::ptrdiff_t>((length - shift) % length),
                    loop + static_cast<std::ptrdiff_t>(length));
    } else if (variation == Variation::Toggle) {
        Step& step = pattern.steps[random.below(static_cast<std::uint32_t>(length))];
        // Only the trigger flips; a step switched on here keeps the default values from the reset.
        step.trigger = !step.trigger;
    }

    if (archetype != Archetype::Kick && archetype != Archetype::Cymbal)
        add_ghost_notes(pattern, ghost_seed, GHOST_AMOUNT);
    ensure_min_hits(pattern, minimum_hits(archetype), random);
}

}  // namespace varek
