#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/widener.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek::widener_test {
namespace {

std::vector<float> impulse_through(Widener& w, std::size_t frames) {
    std::vector<float> in(frames, 0.f);
    in[0] = 1.f;
    return test::run_blocks(in, [&](float* s, std::size_t n) { w.process_block(s, n); });
}

TEST(WidenerHaas, MixesInAnEighteenMillisecondCopy) {
    struct Case {
        float rate;
        std::size_t delay;
    };
    for (const Case c : {Case{44100.f, 793}, Case{48000.f, 864}, Case{192000.f, 3456}}) {
        Widener w;
        w.set_sample_rate(c.rate);
        w.allocate_line();
        w.set_amount(0.25f);
        const auto out = impulse_through(w, c.delay + 64);
        SCOPED_TRACE(c.rate);
        EXPECT_FLOAT_EQ(out[0], 0.75f);
        EXPECT_EQ(test::first_above(out, 0.f, 1), c.delay);
        EXPECT_FLOAT_EQ(out[c.delay], 0.25f);
    }
}

TEST(WidenerHaas, TinyAmountLeavesTheSamplesButFeedsTheLine) {
    Widener w;
    w.set_sample_rate(44100.f);
    w.allocate_line();
    w.set_amount(0.001f);
    const auto out = impulse_through(w, 64);
    EXPECT_EQ(out[0], 1.f);
    EXPECT_EQ(test::first_above(out, 0.f, 1), test::NOT_FOUND);
    // The impulse went into the line: it shows once the amount opens.
    w.set_amount(1.f);
    std::vector<float> later(800, 0.f);
    w.process_block(later.data(), later.size());
    EXPECT_EQ(test::first_above(later, 0.f), 793u - 64u);
}

TEST(WidenerHaas, RateChangeAboveOneHertzStartsWithASilentLine) {
    for (const float new_rate : {44100.5f, 48000.f}) {
        Widener w;
        w.set_sample_rate(44100.f);
        w.allocate_line();
        w.set_amount(1.f);
        std::vector<float> block(64, 1.f);
        w.process_block(block.data(), block.size());
        w.set_sample_rate(new_rate);
        std::vector<float> silence(1000, 0.f);
        w.process_block(silence.data(), silence.size());
        const bool kept = test::first_above(silence, 0.f) != test::NOT_FOUND;
        EXPECT_EQ(kept, new_rate < 44101.f) << new_rate;
    }
}

// The widener runs a block as whole runs of the line where no read can fall
// on a cell the block writes: the bits of the plain Haas mix, sample by
// sample, through loud and silent stretches, amounts on and off, and blocks
// longer than the delay (which read what they write).
TEST(WidenerHaas, BlocksGiveTheBitsOfTheSampleBySampleMix) {
    constexpr std::size_t LINE = 2400, DELAY = 864;  // 50 and 18 ms at 48 kHz
    test::SeededRandom rng(5);
    std::vector<float> input(48000);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = (i / 3000) % 3 == 1 ? 0.f : rng.uniform(-1.f, 1.f);
    for (const std::size_t block : {std::size_t(64), std::size_t(61), std::size_t(1000)}) {
        Widener w;
        w.set_sample_rate(48000.f);
        w.allocate_line();
        std::vector<float> line(LINE, 0.f), expected(input), got(input);
        std::size_t write = 0;
        for (std::size_t at = 0; at < input.size(); at += block) {
            const std::size_t count = std::min(block, input.size() - at);
            const float amount = (at / 5000) % 2 == 0 ? 0.3f : 0.f;
            w.set_amount(amount);
            w.process_block(got.data() + at, count);
            for (std::size_t i = at; i < at + count; ++i) {
                const float x = expected[i];
                line[write] = x;
                const float delayed = line[(write + LINE - DELAY) % LINE];
                write = (write + 1) % LINE;
                if (amount > 0.001f) expected[i] = (1.f - amount) * x + amount * delayed;
            }
        }
        EXPECT_EQ(0, std::memcmp(expected.data(), got.data(), input.size() * sizeof(float))) << block;
    }
}

}  // namespace
}  // namespace varek::widener_test
