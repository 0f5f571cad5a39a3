#include "dsp/linear_delay_read.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace varek {
namespace {

TEST(LinearDelayRead, ReadsBehindTheWritePositionAndWraps) {
    std::vector<float> line(4096);
    std::iota(line.begin(), line.end(), 0.f);  // cell i holds i
    struct Case {
        std::size_t write;
        float delay, expected;
    };
    const Case cases[] = {
        {100, 10.f, 90.f},
        {100, 10.25f, 89.75f},
        {3, 5.f, 4094.f},          // wraps below the line's start
        {0, 0.5f, 0.5f * 4095.f},  // between the last cell and the first
        // 5 - 5.0000005 + 4096 rounds to 4096 itself; the read must stay in
        // the line (cell 0) instead of running one past its end.
        {5, 5.0000005f, 0.f},
    };
    for (const Case c : cases) {
        EXPECT_NEAR(linear_delay_read(line.data(), line.size(), c.write, c.delay), c.expected, 1e-3f)
            << c.write << " - " << c.delay;
    }
}

}  // namespace
}  // namespace varek
