#include "dsp/hold_counter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "support/dsp_probe.h"

namespace varek::hold_counter_test {
namespace {

float step_by_step(float counter, float hold, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        counter += 1.f;
        if (counter >= hold) counter -= hold;
    }
    return counter;
}

// The counter over a block at once is the counter stepped sample by sample,
// bit for bit: from the states the steps themselves reach and from any
// float below the hold, for the holds a crusher's amount gives (1 + 49 x),
// whole holds, a hold barely above one, and states outside the whole-number
// form (a counter past the hold, a hold below one, a subnormal counter).
TEST(HoldCounter, ABlockAtOnceGivesTheBitsOfStepByStep) {
    test::SeededRandom random(7);
    std::vector<float> holds = {1.f, 2.f, 50.f, 1.0000001f, 1.5f, 3.75f, 49.99999f, 0.5f, 0.f};
    for (int i = 0; i < 40; ++i) holds.push_back(1.f + 49.f * random.uniform(0.f, 1.f));
    std::size_t checked = 0;
    for (const float hold : holds) {
        std::vector<float> starts = {0.f, hold, hold + 3.f, 1e-40f, step_by_step(0.f, hold, 1234)};
        for (int i = 0; i < 20; ++i) {
            starts.push_back(step_by_step(0.f, hold, std::size_t(random.uniform(0.f, 5000.f))));
            starts.push_back(random.uniform(0.f, hold));
        }
        for (const float start : starts)
            for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(17), std::size_t(64),
                                            std::size_t(513), std::size_t(100003)}) {
                const float expected = step_by_step(start, hold, count);
                const float got = advance_hold_counter(start, hold, count);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(expected), std::bit_cast<std::uint32_t>(got))
                    << "hold " << hold << " start " << start << " count " << count;
                ++checked;
            }
    }
    EXPECT_GT(checked, 10000u);
}

}  // namespace
}  // namespace varek::hold_counter_test
