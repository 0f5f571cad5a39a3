#include <gtest/gtest.h>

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

}  // namespace
}  // namespace varek::widener_test
