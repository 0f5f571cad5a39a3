// Following the host's transport through the CLAP ABI as a DAW drives it: a
// loop, a start in the middle of the song, a wobbling position and a jump.
// The hits land on the host's bar grid in the MIDI notes and on the channel
// outputs alike.

#include <gtest/gtest.h>

#include <cmath>

#include "loaded_plugin.h"
#include "support/host_follow_runs.h"

namespace varek::test {
namespace {

clap_beattime beattime(double beats) {
    return clap_beattime(std::llround(beats * double(CLAP_BEATTIME_FACTOR)));
}

clap_event_transport_t transport_of(const HostBlock& block) {
    clap_event_transport_t transport = clap_transport(true, FOLLOW_TEMPO, block.beats);
    if (block.loop) {
        transport.flags |= CLAP_TRANSPORT_IS_LOOP_ACTIVE;
        transport.loop_start_beats = beattime(block.loop->start);
        transport.loop_end_beats = beattime(block.loop->end);
    }
    return transport;
}

Heard play(const FollowCase& c) {
    LoadedInstance instance;
    return play_case(instance, c, [&instance](const HostBlock& block, Heard& heard, std::uint64_t start) {
        const clap_event_transport_t transport = transport_of(block);
        ClapOutputEvents out;
        EXPECT_EQ(instance.run(block.frames, &transport, nullptr, &out), CLAP_PROCESS_CONTINUE);
        for (const clap_event_note_t& note : out.notes) {
            if (note.header.type == CLAP_EVENT_NOTE_ON) heard.note_on(start, note.header.time, note.key);
        }
    });
}

TEST(ClapHostFollow, HitsLandOnTheHostsBarGrid) {
    for (const FollowCase& c : follow_cases()) expect_heard(c, play(c));
}

}  // namespace
}  // namespace varek::test
