#include "engine/synth/block_snapshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/voice/layer_morph.h"
#include "models/lane_param.h"
#include "plugin/voice_bank.h"
#include "support/allocation_count.h"

namespace varek {
namespace {

struct SnapshotFixture {
    std::unique_ptr<PluginParams> params = build_params_default();
    std::unique_ptr<test::VoiceBank> voices = std::make_unique<test::VoiceBank>();
    ParamChangeList changes = make_param_change_list();

    void snapshot(bool record) { snapshot_voice_params(*params, voices->voices, record, changes); }
    std::vector<ParamChange> listed() const { return {changes.begin(), changes.end()}; }
};

TEST(BlockSnapshot, EachVoiceGetsItsChannelAtItsOwnMorph) {
    SnapshotFixture f;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        f.params->channels[c].layer_a.filter.cutoff.set_value(1000.f + 100.f * float(c));
        f.params->channels[c].layer_b.filter.cutoff.set_value(3000.f);
        f.voices->voices[c].morph = 0.f;
    }
    f.voices->voices[3].morph = 0.25f;
    f.voices->voices[7].morph = 1.f;

    f.snapshot(false);

    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const Voice& voice = f.voices->voices[c];
        EXPECT_EQ(voice.params, morph_channel_params(f.params->channels[c], voice.morph))
            << "channel " << c + 1;
    }
    EXPECT_EQ(f.voices->voices[0].params.filter.cutoff, 1000.f);
    EXPECT_EQ(f.voices->voices[3].params.filter.cutoff, 1300.f + 0.25f * 1700.f);
    EXPECT_EQ(f.voices->voices[7].params.filter.cutoff, 3000.f);
}

TEST(BlockSnapshot, RecordingOffListsNothing) {
    SnapshotFixture f;
    f.params->channels[2].layer_a.filter.cutoff.set_value(500.f);
    f.snapshot(false);
    EXPECT_TRUE(f.changes.empty());
    // The voices hold the new records all the same.
    EXPECT_EQ(f.voices->voices[2].params.filter.cutoff, 500.f);
}

TEST(BlockSnapshot, RecordingListsChangesAboveTheThresholdChannelOneFirst) {
    SnapshotFixture f;
    f.snapshot(true);  // the first block compares against a new voice's record
    EXPECT_FALSE(f.changes.empty());
    f.snapshot(true);
    EXPECT_TRUE(f.changes.empty()) << "nothing changed between the two blocks";

    ChannelParams& ch1 = f.params->channels[0];
    ChannelParams& ch2 = f.params->channels[1];
    ch2.layer_a.filter.cutoff.set_value(2500.f);
    ch1.layer_a.osc.decay.set_value(420.f);
    ch1.layer_a.level.set_value(-6.f + 0.00005f);  // below the threshold: not an edit
    ch1.layer_a.fx.reverb_size.set_value(80.f);
    ch1.layer_a.fx.reverb_send.set_value(0.25f);
    ch1.layer_a.osc.synthesis_type.set_index(2);  // a choice is never recorded
    ch1.layer_a.osc2.freq.set_value(300.f);       // nor the second oscillator
    f.snapshot(true);

    using P = LaneParam;
    const std::vector<ParamChange> expected = {
        {0, std::uint8_t(P::Decay), 420.f},  // the oscillator decay is recorded as Decay
        {0, std::uint8_t(P::ReverbSend), 0.25f},
        {0, std::uint8_t(P::ReverbSize), 80.f},
        {1, std::uint8_t(P::Filter), 2500.f},
    };
    EXPECT_EQ(f.listed(), expected);
}

TEST(BlockSnapshot, RecordedAmountsAndMorphedValuesAreWhatTheVoicePlays) {
    SnapshotFixture f;
    f.snapshot(true);
    ChannelParams& ch8 = f.params->channels[7];
    ch8.layer_a.filter.res.set_value(0.2f);
    ch8.layer_b.filter.res.set_value(0.6f);
    f.voices->voices[7].morph = 0.5f;
    f.snapshot(true);

    ASSERT_EQ(f.changes.size(), 1u);
    EXPECT_EQ(f.changes[0].channel, 7u);
    EXPECT_EQ(f.changes[0].param, std::uint8_t(LaneParam::FilterRes));
    EXPECT_FLOAT_EQ(f.changes[0].value, 0.4f);
    EXPECT_EQ(f.changes[0].value, f.voices->voices[7].params.filter.res);
}

TEST(BlockSnapshot, NeverAllocatesRecordingOrNot) {
    SnapshotFixture f;
    f.snapshot(true);
    for (bool record : {false, true}) {
        // Every recordable value of every channel changes: the largest list.
        for (auto& channel : f.params->channels) {
            for_each_param(channel.layer_a, [](auto& p) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p)>, FloatParam>) {
                    p.set_normalized_value(p.normalized_value() < 0.5f ? 0.9f : 0.1f);
                }
            });
        }
        std::size_t allocations = 0;
        {
            test::AllocationCount count;
            f.snapshot(record);
            allocations = count.count();
        }
        EXPECT_EQ(allocations, 0u) << (record ? "recording" : "not recording");
        EXPECT_EQ(f.changes.size(), record ? PARAM_CHANGE_CAPACITY : 0u);
        EXPECT_EQ(f.changes.dropped(), 0u);
    }
}

// Blocks in which no parameter was written reuse the last blend; a morph of
// its own must still show in the record from the voice's next block on,
// another parameter tree in the next host block's record, and a lane's lock
// stays on top of it.
TEST(BlockSnapshot, ABlockWithoutWritesStillFollowsMorphLanesAndTree) {
    SnapshotFixture f;
    ChannelParams& ch4 = f.params->channels[3];
    ch4.layer_a.filter.cutoff.set_value(1000.f);
    ch4.layer_b.filter.cutoff.set_value(3000.f);
    Voice& voice = f.voices->voices[3];
    voice.morph = 0.f;
    f.snapshot(false);
    EXPECT_EQ(voice.params.filter.cutoff, 1000.f);

    voice.morph = 0.5f;
    f.snapshot(false);
    voice.render_block();
    EXPECT_EQ(voice.params.filter.cutoff, 2000.f);

    voice.set_param(std::uint8_t(LaneParam::Filter), 500.f);
    f.snapshot(false);
    EXPECT_EQ(voice.params.filter.cutoff, 500.f) << "a lock holds over the next record";
    voice.end_locks({});
    EXPECT_EQ(voice.params.filter.cutoff, 2000.f) << "the record comes back when the lock ends";

    std::unique_ptr<PluginParams> other = build_params_default();
    other->channels[3].layer_a.filter.cutoff.set_value(700.f);
    other->channels[3].layer_b.filter.cutoff.set_value(700.f);
    f.snapshot(false);  // every blend now stands at the present count of writes
    snapshot_voice_params(*other, f.voices->voices, false, f.changes);
    EXPECT_EQ(voice.params.filter.cutoff, 700.f);
    EXPECT_EQ(voice.params, morph_channel_params(other->channels[3], voice.morph));
}

// A voice's morph that moved while no parameter was written (its
// modulation, a step, the song) is the voice's to follow: the snapshot
// records none of the blend's values as a change of the channel's own.
TEST(BlockSnapshot, AMorphThatMovedAloneListsNothing) {
    SnapshotFixture f;
    f.params->channels[3].layer_a.filter.cutoff.set_value(1000.f);
    f.params->channels[3].layer_b.filter.cutoff.set_value(3000.f);
    f.snapshot(true);
    Voice& voice = f.voices->voices[3];
    voice.morph = 0.5f;
    f.snapshot(true);
    EXPECT_TRUE(f.changes.empty());
    voice.render_block();
    EXPECT_EQ(voice.params.filter.cutoff, 2000.f);
}

}  // namespace
}  // namespace varek
