/*
 * Turns Random into one of four concrete styles with one draw; every other style passes through
 * without using the rng.
 */
#include "randomizer/random_style.h"

#include "randomizer/patch_rng.h"

namespace varek {

RandomStyle resolve_style(RandomStyle style, PatchRng& rng) {
    if (style != RandomStyle::Random) return style;
    constexpr RandomStyle RESOLVED[] = {RandomStyle::Clean, RandomStyle::Analog, RandomStyle::Digital,
                                        RandomStyle::Industrial};
    return RESOLVED[rng.below(4)];
}

}  // namespace varek
