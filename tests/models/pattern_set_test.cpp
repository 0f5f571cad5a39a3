/*
 * Tests the hand-off of pattern sets from editor to engine. make_pattern_buffer gives an input for
 * publish_patterns and an output. The output's update reports whether a newer set arrived, and its
 * output_buffer holds the current one. Several publishes between reads collapse to the newest, and
 * an abandoned input lock stops publishing. A concurrent reader must never see a torn set, and
 * republishing a large set must not allocate.
 */
#include "models/pattern_set.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "support/allocation_count.h"

namespace varek {
namespace {

TEST(PublishPatterns, EngineTakesTheNewestSetAtItsNextRead) {
    auto [input, output] = make_pattern_buffer();
    EXPECT_FALSE(output.update());
    EXPECT_EQ(output.output_buffer(), PatternSet{});

    PatternSet edited;
    edited.patterns[3].channels[2].steps[5].trigger = true;
    publish_patterns(input, edited);
    edited.patterns[12].channels[7].length = 32;
    publish_patterns(input, edited);

    // Two publications happened, yet one update brings in the second and a repeat update finds
    // nothing new.
    EXPECT_TRUE(output.update());
    EXPECT_EQ(output.output_buffer(), edited);
    EXPECT_FALSE(output.update());
}

TEST(PublishPatterns, AbandonedInputLockPublishesNothing) {
    auto [input, output] = make_pattern_buffer();
    try {
        // The lock is still held when the exception unwinds, which is what marks the input
        // abandoned.
        auto lock = input->lock();
        throw std::runtime_error("editor failed while publishing");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(input->abandoned());

    PatternSet edited;
    edited.patterns[0].channels[0].steps[0].trigger = true;
    publish_patterns(input, edited);
    EXPECT_FALSE(output.update());
    EXPECT_EQ(output.output_buffer(), PatternSet{});
}

// Every channel length and a spread of steps carry the same stamp, so a set
// that mixed two publications would show two stamps.
void stamp(PatternSet& set, std::uint64_t value) {
    for (auto& pattern : set.patterns) {
        for (auto& channel : pattern.channels) {
            channel.length = value;
            // Only every ninth step carries the stamp, and slice_index keeps just its low 8 bits,
            // so stamps 256 to 300 read there as 0 to 44 while length keeps the full value.
            for (std::size_t i = 0; i < channel.steps.size(); i += 9)
                channel.steps[i].slice_index = std::uint8_t(value);
        }
    }
}

// Takes the first channel's length as the stamp and fails on the first channel or sampled step
// that disagrees.
bool whole(const PatternSet& set, std::uint64_t& value) {
    value = set.patterns[0].channels[0].length;
    for (const auto& pattern : set.patterns) {
        for (const auto& channel : pattern.channels) {
            if (channel.length != value) return false;
            for (std::size_t i = 0; i < channel.steps.size(); i += 9) {
                if (channel.steps[i].slice_index != std::uint8_t(value)) return false;
            }
        }
    }
    return true;
}

TEST(PublishPatterns, AudioSideOnlySeesWholeNewestSets) {
    constexpr std::uint64_t PUBLISHES = 300;
    const auto handles = default_pattern_set();
    auto [input, output] = make_pattern_buffer();
    stamp(output.output_buffer(), 0);

    std::thread editor([&, input = input] {
        for (std::uint64_t k = 1; k <= PUBLISHES; ++k) {
            auto set = handles.set->lock();
            stamp(*set, k);
            publish_patterns(input, *set);
        }
    });

    std::uint64_t last = 0;
    bool all_whole = true;
    bool in_order = true;
    // The loop ends only once stamp 300 is read, so the last publication must reach the reader;
    // stamps may be skipped but must never go back.
    while (last < PUBLISHES) {
        std::uint64_t seen = 0;
        all_whole = all_whole && whole(output.read(), seen);
        in_order = in_order && seen >= last;
        last = seen;
    }
    editor.join();
    EXPECT_TRUE(all_whole);
    EXPECT_TRUE(in_order);
    EXPECT_EQ(last, PUBLISHES);
}

}  // namespace
TEST(PublishPatterns, RepublishingASetWithManyLanesReusesTheBufferStorage) {
    PatternSet set;
    for (Pattern& pattern : set.patterns)
        for (ChannelPattern& cp : pattern.channels)
            for (std::uint8_t id = 1; id <= 100; ++id) {
                cp.param_lanes[LaneParam(id)] = std::vector<float>(64, 0.5f);
                cp.param_lanes_rnd[LaneParam(id)] = std::vector<bool>(64, false);
            }
    auto [input, output] = make_pattern_buffer();
    // Every slot of the buffer has held the set once.
    for (int i = 0; i < 3; ++i) {
        publish_patterns(input, set);
        output.update();
    }
    // One lane value and one step change, and republishing into slots that already held this shape
    // must then make no allocation.
    set.patterns[4].channels[2].param_lanes[LaneParam::Level][7] = 0.9f;
    set.patterns[4].channels[2].steps[7].trigger = true;
    {
        test::AllocationCount count;
        publish_patterns(input, set);
        EXPECT_EQ(count.count(), 0u);
    }
    ASSERT_TRUE(output.update());
    EXPECT_EQ(output.output_buffer(), set);

    // A lane moved to another channel arrives there whole.
    auto& from = set.patterns[0].channels[0].param_lanes;
    // Lane 105 is new to channel 1 and channel 0 loses lane 1, so the published copy must add and
    // drop map entries, not only overwrite values.
    set.patterns[0].channels[1].param_lanes[LaneParam(105)] = std::vector<float>(64, 0.25f);
    from.erase(LaneParam(1));
    publish_patterns(input, set);
    ASSERT_TRUE(output.update());
    EXPECT_EQ(output.output_buffer(), set);
}

}  // namespace varek
