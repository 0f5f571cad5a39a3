#include <gtest/gtest.h>

#include <vector>

#include "dsp/comb_reverb.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek::reverb_comb_test {
namespace {

std::vector<float> impulse_response(CombReverb& r, std::size_t frames, float send = 1.f) {
    std::vector<float> in(frames, 0.f);
    in[0] = 1.f;
    auto out = test::run_blocks(in, [&](float* s, std::size_t n) { r.process_block(s, n, send); });
    out[0] -= 1.f;  // wet only: the unit adds to the dry samples
    return out;
}

CombReverb make_comb(int channel, float rate, bool set_params) {
    CombReverb r(channel);
    r.set_sample_rate(rate);
    r.allocate_memory();
    if (set_params) r.set_params(50.f, 50.f, 30.f);
    return r;
}

// 20 ms of pre-delay plus the shortest comb. The right instance is built
// with its combs 23 samples longer; the first set_params evens them out.
TEST(ReverbComb, FirstOutputAfterPreDelayAndShortestComb) {
    struct Case {
        int channel;
        float rate;
        bool set_params;
        std::size_t expected;
    };
    const Case cases[] = {
        {0, 44100.f, false, 882 + 2232}, {0, 44100.f, true, 3114},       {1, 44100.f, false, 882 + 2255},
        {1, 44100.f, true, 3114},        {0, 48000.f, true, 960 + 2429},  // floor(2232 x 48000 / 44100)
    };
    for (const auto& c : cases) {
        auto r = make_comb(c.channel, c.rate, c.set_params);
        const auto out = impulse_response(r, 4000);
        EXPECT_EQ(test::first_above(out), c.expected) << c.channel << " " << c.rate << " " << c.set_params;
    }
}

// The four combs' first echoes reach the allpasses by sample 3594; the next
// echo after that is the second allpass's echo of the first comb, 882
// samples later on the left and 905 (23 more) on the right. (Between them
// lies only the faint undershoot of the input's DC blocker.)
TEST(ReverbComb, RightAllpassesRunTwentyThreeSamplesLonger) {
    auto left = make_comb(0, 44100.f, true);
    auto right = make_comb(1, 44100.f, true);
    const auto l = impulse_response(left, 5000);
    const auto r = impulse_response(right, 5000);
    EXPECT_EQ(test::first_above(l, 0.01f, 3600), 3114u + 882u);
    EXPECT_EQ(test::first_above(r, 0.01f, 3600), 3114u + 905u);
}

TEST(ReverbComb, QuietTailAndClosedSendSkipTheBlock) {
    auto r = make_comb(0, 44100.f, true);
    impulse_response(r, 20000);
    std::vector<float> silence(64, 0.f);
    while (r.tail_level() >= 0.0001f) r.process_block(silence.data(), silence.size(), 0.f);
    EXPECT_GT(r.tail_level(), 0.f);
    // Tail below 1e-4 and send 0.0005: nothing happens, not even the decay.
    const float level = r.tail_level();
    const auto in = test::sine(440.0, 44100.0, 64, 0.5f);
    auto block = in;
    r.process_block(block.data(), block.size(), 0.0005f);
    EXPECT_EQ(block, in);
    EXPECT_EQ(r.tail_level(), level);
}

TEST(ReverbComb, DecayLengthensTheTail) {
    double previous = 0.0;
    for (float decay : {0.f, 50.f, 100.f}) {
        CombReverb r(0);
        r.set_sample_rate(44100.f);
        r.allocate_memory();
        r.set_params(50.f, decay, 30.f);
        const auto out = impulse_response(r, 44100 * 4);
        const double late = test::windowed_energy(out, 44100, 44100);
        EXPECT_GT(late, 4.0 * previous) << decay;
        previous = late;
        EXPECT_TRUE(test::all_finite(out));
    }
}

}  // namespace
}  // namespace varek::reverb_comb_test
