/*
 * Tops a channel's loop up to a minimum number of hits. It counts the triggers below the loop
 * length, then fills free quarter steps, then free random steps, each new hit a fresh default
 * step.
 */
#include "engine/sequencer/generate/ensure_min_hits.h"

#include "engine/sequencer/generate/fresh_step.h"
#include "engine/sequencer/loop_length.h"

namespace varek {

namespace {

constexpr int RANDOM_ATTEMPTS = 50;

}  // namespace

void ensure_min_hits(ChannelPattern& pattern, std::uint64_t minimum, SequencerRandom& random) {
    const std::size_t length = loop_length(pattern);
    if (length == 0) return;
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < length; ++i) count += pattern.steps[i].trigger ? 1 : 0;

    // A loop with no hits gets the whole quarter grid whatever the minimum: 4 hits on 16 steps.
    if (count == 0) {
        for (std::size_t i = 0; i < length; i += 4) make_fresh_step(pattern, i);
        pattern.steps[0].accent = true;
        return;
    }
    if (count >= minimum) return;

    // With minimum 8 and 5 hits, need is 3, taken from free steps 0, 4, 8 and 12 in that order.
    std::uint64_t need = minimum - count;
    for (std::size_t i = 0; i < length && need > 0; i += 4) {
        if (pattern.steps[i].trigger) continue;
        make_fresh_step(pattern, i);
        --need;
    }
    for (int attempt = 0; attempt < RANDOM_ATTEMPTS && need > 0; ++attempt) {
        const std::size_t i = random.below(static_cast<std::uint32_t>(length));
        if (pattern.steps[i].trigger) continue;
        make_fresh_step(pattern, i);
        --need;
    }
}

}  // namespace varek
