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
        for (Delay* d : {&by_block, &by_sample}) d->set_sample_rate(8000.f);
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

}  // namespace
}  // namespace varek
