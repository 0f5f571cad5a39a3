// The host's reset: every channel falls silent at once, tails and all.

#include <gtest/gtest.h>

#include "support/dsp_probe.h"
#include "support/engine_harness.h"

namespace varek::test {
namespace {

TEST(EngineReset, ClearSoundSilencesEveryChannelAndItsTailsAndEndsHeldNotes) {
    EngineHarness h;
    for (std::size_t c = 0; c < 2; ++c) {
        h.params[c] = plain_sine(150.f + 100.f * float(c), 2000.f);
        h.params[c].fx.reverb_send = 0.7f;
        h.params[c].fx.reverb_decay = 90.f;
        h.params[c].fx.delay_send = 0.5f;
        h.params[c].fx.delay_feedback = 0.7f;
    }
    h.params[1].fx.reverb_mode = 1;   // the second reverb
    h.params[0].fx.bit_crush = 40.f;  // its held sample would feed the tails on
    h.play(64, false);
    for (std::uint64_t c = 0; c < 2; ++c) h.engine().trigger_channel(c, ChannelHit{});
    h.engine().gates.push_back(GateTimer{100000, 1});
    TriggerEvent waiting{};
    waiting.channel = 0;
    h.engine().delayed.push_back(DelayedTrigger{waiting, 100000});
    // The transport runs (over empty patterns), so the queues are kept.
    const Played before = h.play(9600, true);
    ASSERT_GT(peak(before.left), 0.1f);

    h.engine().clear_sound();
    const Played after = h.play(48000, true);
    for (const auto* side : {&after.left, &after.right}) EXPECT_EQ(peak(*side), 0.f);
    for (std::size_t c = 0; c < 8; ++c) EXPECT_EQ(peak(after.channel_l[c]), 0.f) << c;
    // The held note ends with the first sample, the waiting hit never fires.
    ASSERT_EQ(after.note_off.size(), 1u);
    EXPECT_EQ(after.note_off[0].sample, before.left.size() + 64);
    EXPECT_TRUE(after.note_on.empty());

    // The channels play again from the next hit.
    h.engine().trigger_channel(0, ChannelHit{});
    EXPECT_GT(peak(h.play(4800, false).channel_l[0]), 0.1f);
}

}  // namespace
}  // namespace varek::test
