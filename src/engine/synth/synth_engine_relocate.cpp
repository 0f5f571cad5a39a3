// Following the host's position: when the host starts somewhere, loops back
// or jumps, the sequencer moves to where the host's bar grid says it is, as a
// drum machine slaved to a song position does. Audio thread only: nothing
// here blocks, waits or allocates.

#include <cmath>

#include "engine/synth/host_position.h"
#include "engine/synth/relaxed_order.h"
#include "engine/synth/synth_engine.h"
#include "util/saturating.h"

namespace varek {

namespace {}  // namespace

std::uint64_t first_tick_from(double beats) {
    // A position a rounding error past a tick's start still plays that tick.
    const double ticks = TICKS_PER_BEAT * (beats - HOST_POSITION_TOLERANCE_BEATS);
    if (!(ticks > 0.0)) return 0;
    return saturating_u64(std::ceil(ticks));
}

SynthEngine::ChainPlace SynthEngine::place_in_chain(const std::vector<std::uint64_t>& chain,
                                                    std::uint64_t tick, bool song) {
    std::uint64_t total = 0;
    for (const std::uint64_t pattern : chain) total = saturating_add(total, loop_ticks(pattern, song));
    const std::uint64_t passes = tick / total;
    std::uint64_t offset = tick % total;
    std::size_t entry = 0;
    while (entry + 1 < chain.size() && offset >= loop_ticks(chain[entry], song))
        offset -= loop_ticks(chain[entry++], song);
    // Every entry has completed `passes` loops, the ones before this entry
    // one more.
    for (std::size_t k = 0; k < chain.size(); ++k) {
        if (chain[k] >= PATTERN_COUNT) continue;
        std::uint64_t& count = loop_counts[chain[k]];
        count = saturating_add(count, saturating_add(passes, k < entry ? 1 : 0));
    }
    return ChainPlace{entry, offset, tick % total};
}

void SynthEngine::relocate_clock(bool loop_pass) {
    const std::uint64_t tick = first_tick_from(beat_position);
    // The tick before the new position counts as played, so the next one
    // fires once, on time; tick 0 has none before it.
    last_tick = tick > 0 ? tick - 1 : 0;
    clock_running = tick > 0;
    loop_counts.fill(0);
    step_counter = tick;
    entry_tick = tick;
    record_tick = tick;
    song_tick = tick;

    const SongSnapshot& snapshot = song_input.read();
    const bool song = song_mode->load(RELAXED);
    std::uint64_t pattern_tick = tick;
    if (song) {
        const std::vector<std::uint64_t>& chain = snapshot.song.patterns;
        if (!chain.empty()) {
            const ChainPlace place = place_in_chain(chain, tick, true);
            song_index->store(place.entry, RELAXED);
            current_pattern->store(chain[place.entry], RELAXED);
            entry_tick = place.offset;
            song_tick = place.chain_tick;
            pattern_tick = place.offset;
            // The mutes and solos the song has reached there.
            restore_song_switches(snapshot.song, song_tick);
        }
    } else if (!snapshot.pattern_chain.empty()) {
        const PatternChain& chain = snapshot.pattern_chain;
        const ChainPlace place = place_in_chain(chain, tick, false);
        chain_position = place.entry;
        current_pattern->store(chain[place.entry], RELAXED);
        queued_pattern->store(chain[place.entry], RELAXED);
        step_counter = place.offset;
        pattern_tick = place.offset;
    } else {
        const std::uint64_t current = current_pattern->load(RELAXED);
        const std::uint64_t loop = loop_ticks(current, false);
        step_counter = tick % loop;
        if (current < PATTERN_COUNT) loop_counts[current] = tick / loop;
        pattern_tick = step_counter;
    }
    // Nothing has played at the new position yet: no loop-end pass before
    // its first tick. A jump back onto a pattern's first step (a host loop)
    // starts a new pass of it, which that tick then counts as a loop end.
    last_rand_step = step_counter;
    relocated_to_loop_start = loop_pass && pattern_tick == 0;
}

}  // namespace varek
