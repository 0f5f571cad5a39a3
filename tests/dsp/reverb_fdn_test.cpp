#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/fdn_reverb.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"
#include "support/vector_widths.h"

namespace varek::reverb_fdn_test {
namespace {

constexpr float RATE = 44100.f;
constexpr std::size_t SECOND = 44100;

FdnReverb make_fdn(float decay, bool freeze = false, int channel = 0) {
    FdnReverb r(channel);
    r.set_sample_rate(RATE);
    r.allocate_memory();
    r.set_params(50.f, decay, 30.f, 0.f, 30.f, freeze);
    return r;
}

std::vector<float> noise(std::size_t frames, std::uint64_t seed) {
    test::SeededRandom rng(seed);
    std::vector<float> x(frames);
    for (float& s : x) s = rng.uniform(-0.5f, 0.5f);
    return x;
}

// Seconds until the energy in 20 ms windows has fallen 60 dB below the
// loudest window.
double rt60(std::span<const float> x) {
    const std::size_t window = 882;
    std::vector<double> energies;
    for (std::size_t i = 0; i + window <= x.size(); i += window)
        energies.push_back(test::windowed_energy(x, i, window));
    const auto loudest = std::max_element(energies.begin(), energies.end());
    for (auto it = loudest; it != energies.end(); ++it) {
        if (*it < *loudest * 1e-6) return double(it - energies.begin()) * window / RATE;
    }
    return double(x.size()) / RATE;
}

TEST(ReverbFdn, DecayLengthensTheTail) {
    std::vector<double> times;
    for (float decay : {10.f, 50.f, 90.f}) {
        auto r = make_fdn(decay);
        std::vector<float> out(6 * SECOND);
        out[0] = r.process(1.f);
        for (std::size_t i = 1; i < out.size(); ++i) out[i] = r.process(0.f);
        times.push_back(rt60(out));
    }
    EXPECT_LT(times[0], 0.6);
    EXPECT_GT(times[1], 1.5 * times[0]);
    EXPECT_GT(times[2], 2.0 * times[1]);
}

// Frozen, the loop runs at gain 0.9995 with its input muted: the energy one
// to two seconds after freezing and two to three seconds after match within
// 1 dB, and new input changes nothing. The loop still low-passes on every
// pass (the damping filter and the linear read of the modulated lines), so
// it is the low end that holds: the excitation is noise below ~300 Hz.
// Broadband noise loses about 1.2 dB a second at damp 0 and 1.6 at damp 30.
TEST(ReverbFdn, FreezeHoldsTheTailAndIgnoresInput) {
    constexpr float DAMP = 0.f;
    FdnReverb fed(0), quiet(0);
    for (FdnReverb* r : {&fed, &quiet}) {
        r->set_sample_rate(RATE);
        r->allocate_memory();
        r->set_params(50.f, 50.f, DAMP, 0.f, 30.f, false);
    }
    float low = 0.f;
    for (float x : noise(SECOND / 2, 11)) {
        low += (x - low) * 0.04f;
        fed.process(low);
        quiet.process(low);
    }
    fed.set_params(50.f, 50.f, DAMP, 0.f, 30.f, true);
    quiet.set_params(50.f, 50.f, DAMP, 0.f, 30.f, true);

    const auto more = noise(3 * SECOND, 12);
    std::vector<float> out(more.size());
    for (std::size_t i = 0; i < more.size(); ++i) {
        out[i] = fed.process(more[i]);
        ASSERT_EQ(out[i], quiet.process(0.f)) << i;
    }
    const double first = test::windowed_energy(out, SECOND, SECOND);
    const double second = test::windowed_energy(out, 2 * SECOND, SECOND);
    EXPECT_GT(first, 1.0);
    EXPECT_NEAR(10.0 * std::log10(second / first), 0.0, 1.0);

    // Unfreezing lets it die away again.
    fed.set_params(50.f, 50.f, DAMP, 0.f, 30.f, false);
    std::vector<float> after(3 * SECOND);
    for (float& s : after) s = fed.process(0.f);
    EXPECT_LT(test::windowed_energy(after, 2 * SECOND, SECOND), 1e-6 * second);
}

// The diffusers are allpasses: squeeze changes how the hit is smeared, not
// how loud the reverb is (a comb-like diffuser would boost a kick by some
// 40 dB at squeeze 100).
TEST(ReverbFdn, SqueezeLeavesTheLevelAlone) {
    auto wet_rms = [](float squeeze, double freq) {
        FdnReverb r(0);
        r.set_sample_rate(RATE);
        r.allocate_memory();
        r.set_params(50.f, 50.f, 30.f, 0.f, squeeze, false);
        const auto hit = test::sine(freq, RATE, SECOND);
        std::vector<float> out(hit.size());
        for (std::size_t i = 0; i < hit.size(); ++i)
            out[i] = r.process(0.5f * hit[i] * std::exp(-float(i) / 8000.f));
        return test::rms(out);
    };
    for (double freq : {60.0, 1000.0}) {
        const double reference = wet_rms(30.f, freq);
        for (float squeeze : {0.f, 100.f}) {
            EXPECT_NEAR(test::to_db(wet_rms(squeeze, freq) / reference), 0.0, 3.0)
                << freq << " Hz, squeeze " << squeeze;
        }
    }
}

TEST(ReverbFdn, SilenceDecaysToExactZeroAndTheTailLevelFollows) {
    auto r = make_fdn(90.f);
    for (float x : noise(SECOND / 10, 3)) r.process(x);
    EXPECT_GT(r.tail_level(), 1e-3f);
    // Zero for a whole second: the tank and the input's DC blocker are empty.
    float out = 1.f;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < 60 * SECOND && zeros < SECOND; ++i) {
        out = r.process(0.f);
        ASSERT_FALSE(test::is_subnormal(out));
        zeros = out == 0.f ? zeros + 1 : 0;
    }
    EXPECT_EQ(zeros, SECOND);
    // With the output at 0 the level falls by 0.9995 per sample.
    const float before = r.tail_level();
    r.process(0.f);
    EXPECT_FLOAT_EQ(r.tail_level(), before * 0.9995f);
}

TEST(ReverbFdn, OnlyARateChangeAboveOneHertzRebuilds) {
    for (const float new_rate : {44100.5f, 48000.f}) {
        auto r = make_fdn(90.f);
        for (float x : noise(SECOND / 10, 5)) r.process(x);
        r.set_sample_rate(new_rate);
        EXPECT_EQ(r.sample_rate(), new_rate < 44101.f ? RATE : new_rate);
        float level = 0.f;
        for (int i = 0; i < 64; ++i) level = std::max(level, std::fabs(r.process(0.f)));
        EXPECT_EQ(level > 0.f, new_rate < 44101.f) << new_rate;
    }
}

// The right instance's LFOs run a quarter cycle ahead, so the two sides
// differ slightly while carrying the same energy.
TEST(ReverbFdn, SidesDecorrelateButMatchInLevel) {
    auto left = make_fdn(70.f, false, 0);
    auto right = make_fdn(70.f, false, 1);
    const auto in = noise(SECOND, 9);
    std::vector<float> l(in.size()), r(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        l[i] = left.process(in[i]);
        r[i] = right.process(in[i]);
    }
    EXPECT_NE(l, r);
    EXPECT_NEAR(test::rms(l) / test::rms(r), 1.0, 0.05);
}

// The voice runs the reverb a block at a time. That must give the very bits
// of the sample-by-sample form: through a burst, a silence long enough for
// the tank to fall to zeros (which the block form passes over), a second
// burst, silent input, freeze, and lines short enough that a block reads
// what it writes itself; in every vector width's form.
TEST(ReverbFdn, BlocksGiveTheBitsOfSampleBySample) {
    struct Case {
        float size, decay, pinch;
        bool freeze;
        std::size_t chunk;
        float rate = 22050.f, squeeze = 30.f;
    };
    // At 22050 Hz the shortest diffuser reads inside a 64-sample chunk; at
    // 48 kHz none does unless squeezed.
    const Case cases[] = {
        {50.f, 10.f, 0.f, false, 64},          {50.f, 10.f, 0.f, false, 17},
        {100.f, 80.f, 100.f, false, 100},      {50.f, 60.f, 0.f, true, 64},
        {-25.f, 50.f, 0.f, false, 64},         {2.f, 30.f, 100.f, false, 64},
        {50.f, 70.f, 0.f, false, 64, 48000.f}, {30.f, 70.f, 40.f, false, 61, 48000.f, 100.f},
    };
    test::for_each_vector_width([&](VectorWidth width) {
        for (const Case& c : cases) {
            FdnReverb one(1), block(1);
            for (FdnReverb* r : {&one, &block}) {
                r->set_sample_rate(c.rate);
                r->allocate_memory();
                r->set_params(c.size, c.decay, 30.f, c.pinch, c.squeeze, c.freeze);
            }
            const auto burst = noise(SECOND / 4, 21);
            std::vector<float> input(burst);
            input.resize(input.size() + 8 * SECOND, 0.f);
            input.insert(input.end(), burst.begin(), burst.end());
            std::vector<float> expected(input), got(input);
            for (std::size_t i = 0; i < input.size(); ++i) expected[i] += one.process(0.4f * expected[i]);
            for (std::size_t i = 0; i < input.size(); i += c.chunk)
                block.process_block(got.data() + i, std::min(c.chunk, input.size() - i), 0.4f);
            ASSERT_EQ(0, std::memcmp(expected.data(), got.data(), input.size() * sizeof(float)))
                << "size " << c.size << " chunk " << c.chunk << " rate " << c.rate << ", "
                << test::lanes_name(width);
            EXPECT_EQ(one.tail_level(), block.tail_level());

            // Silent input on a ringing tank.
            std::vector<float> ring(burst), ring_block(burst);
            for (float& x : ring) x += one.process(0.f);
            block.process_block_silent(ring_block.data(), ring_block.size());
            EXPECT_EQ(0, std::memcmp(ring.data(), ring_block.data(), ring.size() * sizeof(float)))
                << "size " << c.size << ", " << test::lanes_name(width);
        }
    });
}

// The voice runs its two sides' tanks as a pair, whose modulations step
// side by side while both rest: still the bits of each side's own sample by
// sample form, also while only one of them rests (the right side's bursts
// come later) and from a send of either sign; in every vector width's form.
TEST(ReverbFdn, APairGivesTheBitsOfEachSideAlone) {
    test::for_each_vector_width([](VectorWidth width) {
        struct Case {
            float rate, decay, send;
            bool freeze;
            std::size_t chunk;
        };
        const Case cases[] = {
            {48000.f, 20.f, 0.4f, false, 64},
            {22050.f, 10.f, -0.3f, false, 17},
            {48000.f, 60.f, 0.4f, true, 64},
        };
        for (const Case& c : cases) {
            FdnReverb one_l(0), one_r(1), pair_l(0), pair_r(1);
            for (FdnReverb* r : {&one_l, &one_r, &pair_l, &pair_r}) {
                r->set_sample_rate(c.rate);
                r->allocate_memory();
                r->set_params(50.f, c.decay, 30.f, 0.f, 30.f, c.freeze);
            }
            const auto burst = noise(SECOND / 4, 33);
            const std::size_t rest = 6 * SECOND;
            std::vector<float> left(burst), right(SECOND, 0.f);
            left.resize(burst.size() + rest, 0.f);
            left.insert(left.end(), burst.begin(), burst.end());
            right.insert(right.end(), burst.begin(), burst.end());
            right.resize(left.size() - burst.size() / 2, 0.f);
            right.insert(right.end(), burst.begin(), burst.begin() + burst.size() / 2);
            ASSERT_EQ(left.size(), right.size());

            std::vector<float> expected_l(left), expected_r(right), got_l(left), got_r(right);
            for (std::size_t i = 0; i < left.size(); ++i) {
                expected_l[i] += one_l.process(c.send * expected_l[i]);
                expected_r[i] += one_r.process(c.send * expected_r[i]);
            }
            for (std::size_t i = 0; i < left.size(); i += c.chunk)
                FdnReverb::process_block_pair(pair_l, pair_r, got_l.data() + i, got_r.data() + i,
                                              std::min(c.chunk, left.size() - i), c.send);
            EXPECT_EQ(0, std::memcmp(expected_l.data(), got_l.data(), left.size() * sizeof(float)))
                << "rate " << c.rate << " chunk " << c.chunk << ", " << test::lanes_name(width);
            EXPECT_EQ(0, std::memcmp(expected_r.data(), got_r.data(), right.size() * sizeof(float)))
                << "rate " << c.rate << " chunk " << c.chunk << ", " << test::lanes_name(width);
            EXPECT_EQ(one_l.tail_level(), pair_l.tail_level());
            EXPECT_EQ(one_r.tail_level(), pair_r.tail_level());
        }
    });
}

}  // namespace
}  // namespace varek::reverb_fdn_test
