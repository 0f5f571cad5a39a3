// Following the host's transport through the VST3 ABI as a DAW drives it: a
// cycle, a start in the middle of the song, a wobbling position and a jump.
// The hits land on the host's bar grid in the MIDI notes and on the channel
// outputs alike.

#include <gtest/gtest.h>

#include <cmath>

#include "loaded_vst3.h"
#include "support/host_follow_runs.h"

namespace varek::test {
namespace {

v3_process_context context_of(const HostBlock& block) {
    // A host's sample position goes back with its musical one.
    const auto samples = std::int64_t(std::llround(block.beats * 60.0 / FOLLOW_TEMPO * FOLLOW_RATE));
    v3_process_context context = vst3_context(true, FOLLOW_TEMPO, samples, FOLLOW_RATE, block.beats);
    if (block.loop) {
        context.state |= V3_PROCESS_CTX_CYCLE_ACTIVE | V3_PROCESS_CTX_CYCLE_VALID;
        context.cycle_start_quarters = block.loop->start;
        context.cycle_end_quarters = block.loop->end;
    }
    return context;
}

Heard play(const FollowCase& c) {
    LoadedVst3Instance instance;
    return play_case(instance, c, [&instance](const HostBlock& block, Heard& heard, std::uint64_t start) {
        v3_process_context context = context_of(block);
        Vst3HostEvents out;
        EXPECT_EQ(instance.run(std::int32_t(block.frames), &context, nullptr, nullptr, &out), V3_OK);
        for (const v3_event& event : out.events) {
            if (event.type == V3_EVENT_NOTE_ON)
                heard.note_on(start, std::uint32_t(event.sample_offset), event.note_on.pitch);
        }
    });
}

TEST(Vst3HostFollow, HitsLandOnTheHostsBarGrid) {
    for (const FollowCase& c : follow_cases()) expect_heard(c, play(c));
}

}  // namespace
}  // namespace varek::test
