#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/delay.h"
#include "support/dsp_probe.h"

namespace varek {
namespace {

// The block form must match the sample form exactly: through echoes, a
// time that glides, delays shorter than a block, long silences that let the
// line fall empty, and blocks of other lengths.
TEST(DelayBlock, MatchesSampleBySampleProcessing) {
    for (const std::size_t length : {64, 17, 100}) {
        Delay by_block;
        Delay by_sample;
        for (Delay* d : {&by_block, &by_sample}) {
            d->set_sample_rate(8000.f);
            d->allocate_line();
        }
        test::SeededRandom random(5);
        std::vector<float> block(length);
        for (int b = 0; b < 2000; ++b) {
            if (b % 300 == 0) {
                const float time = b % 900 == 300 ? random.uniform(0.1f, 9.f) : random.uniform(1.f, 900.f);
                const float feedback = b % 600 == 0 ? 0.f : 0.6f;
                for (Delay* d : {&by_block, &by_sample}) d->set_params(time, feedback, 0.5f);
            }
            const bool sound = b % 300 < 3;
            for (float& x : block) x = sound ? random.uniform(-1.f, 1.f) : 0.f;
            std::vector<float> expected = block;
            for (float& x : expected) x = by_sample.process(x);
            by_block.process_block(block.data(), block.size());
            for (std::size_t i = 0; i < block.size(); ++i)
                ASSERT_EQ(block[i] == 0.f ? 0.f : block[i], expected[i] == 0.f ? 0.f : expected[i])
                    << b << " " << i;
        }
    }
}

// A voice's two sides run as a pair give the bits of each side run alone:
// with different inputs and times on the two sides, one side gliding or
// silent while the other runs its chunks, and delays shorter than a block.
TEST(DelayBlock, APairGivesTheBitsOfEachSideAlone) {
    for (const std::size_t length : {64, 17, 150}) {
        Delay pair_left, pair_right, alone_left, alone_right;
        for (Delay* d : {&pair_left, &pair_right, &alone_left, &alone_right}) {
            d->set_sample_rate(8000.f);
            d->allocate_line();
        }
        test::SeededRandom random(11);
        std::vector<float> left(length), right(length);
        for (int b = 0; b < 1500; ++b) {
            if (b % 100 == 0) {
                // Some times shorter than a block; every other change gives
                // the sides different times.
                const auto pick = [&] {
                    return random.chance(0.4) ? random.uniform(0.1f, 9.f) : random.uniform(1.f, 900.f);
                };
                const float time = pick();
                const float other = b % 200 == 0 ? time : pick();
                const float feedback = b % 500 == 0 ? 0.f : 0.7f;
                for (Delay* d : {&pair_left, &alone_left}) d->set_params(time, feedback, 0.5f);
                for (Delay* d : {&pair_right, &alone_right}) d->set_params(other, feedback, 0.5f);
            }
            const bool sound = b % 100 < 4;
            for (float& x : left) x = sound ? random.uniform(-1.f, 1.f) : 0.f;
            for (float& x : right) x = sound && b % 3 != 0 ? random.uniform(-1.f, 1.f) : 0.f;
            std::vector<float> expected_left = left, expected_right = right;
            alone_left.process_block(expected_left.data(), length);
            alone_right.process_block(expected_right.data(), length);
            Delay::process_block_pair(pair_left, pair_right, left.data(), right.data(), length);
            ASSERT_EQ(0, std::memcmp(left.data(), expected_left.data(), length * sizeof(float))) << b;
            ASSERT_EQ(0, std::memcmp(right.data(), expected_right.data(), length * sizeof(float))) << b;
        }
    }
}

}  // namespace
}  // namespace varek
