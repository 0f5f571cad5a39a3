#include "dsp/spectral_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "support/dsp_probe.h"

namespace varek::spectral_bank_test {
namespace {

constexpr float RATE = 48000.f;

struct Controls {
    float send = 1.f;
    float gate = 0.f;
    float tilt = 0.f;
    float blur = 0.f;
    float smooth_ms = 0.f;
    bool freeze = false;
};

// Runs `x` through the bank block by block, in place.
void run(SpectralBank& bank, std::vector<float>& x, const Controls& c) {
    for (std::size_t i = 0; i + SPECTRAL_BLOCK <= x.size(); i += SPECTRAL_BLOCK)
        bank.process_block(std::span<float, SPECTRAL_BLOCK>(x.data() + i, SPECTRAL_BLOCK), c.send, c.gate,
                           c.tilt, c.blur, c.smooth_ms, c.freeze);
}

std::vector<float> white_noise(std::size_t frames, float amp, std::uint64_t seed) {
    test::SeededRandom rng(seed);
    std::vector<float> x(frames);
    for (float& v : x) v = rng.uniform(-amp, amp);
    return x;
}

TEST(SpectralBank, AToneAtABandCentreMakesThatBandTheLoudest) {
    for (std::size_t k : {0u, 3u, 7u, 11u, 15u}) {
        SpectralBank bank(RATE);
        auto x = test::sine(SpectralBank::nominal_centre(k), RATE, 9600, 0.5f);
        run(bank, x, Controls{});
        const auto& levels = bank.band_levels();
        const auto loudest = std::size_t(std::max_element(levels.begin(), levels.end()) - levels.begin());
        EXPECT_EQ(loudest, k);
    }
}

TEST(SpectralBank, UnitImpulseThroughTheWholeBankCarriesUnitEnergy) {
    // Frozen, the gains stay 1; the fully wet output is the normalised sum of the bands.
    for (float rate : {32000.f, 44100.f, 48000.f, 96000.f}) {
        SpectralBank bank(rate);
        std::vector<float> impulse(4096, 0.f);
        impulse[0] = 1.f;
        run(bank, impulse, Controls{.freeze = true});
        EXPECT_NEAR(test::windowed_energy(impulse, 0, impulse.size()), 1.0, 1e-3) << rate;
    }
}

TEST(SpectralBank, SendZeroPassesTheBlockUnchangedWhileTheGainsKeepAdapting) {
    SpectralBank bank(RATE);
    auto x = white_noise(6400, 0.5f, 7);
    const auto original = x;
    run(bank, x, Controls{.send = 0.f, .tilt = 1.f});
    EXPECT_EQ(x, original);
    EXPECT_NEAR(bank.band_gains()[0], 0.f, 1e-6f);
    EXPECT_NEAR(bank.band_gains()[15], 2.f, 1e-6f);
}

TEST(SpectralBank, TiltSetsALinearRampOfWeightsAcrossTheBands) {
    for (float tilt : {1.f, -1.f, 0.5f}) {
        SpectralBank bank(RATE);
        auto x = white_noise(6400, 0.5f, 11);
        run(bank, x, Controls{.tilt = tilt});
        for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) {
            const float expected = std::max(1.f + tilt * (-1.f + 2.f * float(k) / 15.f), 0.f);
            EXPECT_NEAR(bank.band_gains()[k], expected, 1e-5f) << "tilt " << tilt << " band " << k;
        }
    }
}

TEST(SpectralBank, BlurSpreadsAWeightIntoItsNeighbours) {
    // Only band 8 above the gate: a loud tone at its centre rings band 8
    // (peak gain 4 at Q 4) above full scale, its neighbours stay below 0 dB.
    SpectralBank bank(RATE);
    auto x = test::sine(SpectralBank::nominal_centre(8), RATE, 19200, 0.9f);
    run(bank, x, Controls{.gate = 1.f, .blur = 1.f});
    const auto& g = bank.band_gains();
    EXPECT_NEAR(g[8], 0.5f, 1e-5f);
    EXPECT_NEAR(g[7], 0.25f, 1e-5f);
    EXPECT_NEAR(g[9], 0.25f, 1e-5f);
    EXPECT_EQ(g[5], 0.f);
}

TEST(SpectralBank, FullGateSilencesTheWetSignal) {
    SpectralBank bank(RATE);
    auto x = white_noise(9600, 0.5f, 3);
    run(bank, x, Controls{.gate = 1.f});
    // The first block still uses the starting gains of 1; after it every
    // band below 0 dB is gated to 0.
    const std::span<const float> after(x.data() + SPECTRAL_BLOCK, x.size() - SPECTRAL_BLOCK);
    EXPECT_EQ(test::peak(after), 0.f);
    EXPECT_GT(test::peak(std::span<const float>(x.data(), SPECTRAL_BLOCK)), 0.01f);
}

TEST(SpectralBank, SmoothingTimeSetsTheGainGlide) {
    // 100 ms at 48 kHz is 75 blocks: after one block a gain has moved
    // 1 - exp(-1/75) of the way to its weight.
    SpectralBank bank(RATE);
    auto x = white_noise(SPECTRAL_BLOCK, 0.5f, 5);
    run(bank, x, Controls{.tilt = 1.f, .smooth_ms = 100.f});
    const float c = std::exp(-1.f / 75.f);
    EXPECT_NEAR(bank.band_gains()[0], c, 1e-6f);
    EXPECT_NEAR(bank.band_gains()[15], c + (1.f - c) * 2.f, 1e-6f);
}

TEST(SpectralBank, FreezeHoldsLevelsAndGains) {
    SpectralBank bank(RATE);
    auto x = white_noise(6400, 0.5f, 13);
    run(bank, x, Controls{.tilt = 1.f});
    const auto gains = bank.band_gains();
    const auto levels = bank.band_levels();
    auto other = test::sine(1000.f, RATE, 6400, 0.9f);
    run(bank, other, Controls{.gate = 1.f, .tilt = -1.f, .freeze = true});
    EXPECT_EQ(bank.band_gains(), gains);
    EXPECT_EQ(bank.band_levels(), levels);
}

TEST(SpectralBank, TopBandIsHeldBelowHalfTheRateAt32k) {
    // At 32 kHz band 15 sits at 15680 Hz instead of 16 kHz; a tone there
    // still lands in it, and the output stays finite.
    SpectralBank bank(32000.f);
    auto x = test::sine(15680.f, 32000.f, 6400, 0.5f);
    run(bank, x, Controls{});
    const auto& levels = bank.band_levels();
    EXPECT_EQ(std::max_element(levels.begin(), levels.end()) - levels.begin(), 15);
    EXPECT_TRUE(test::all_finite(x));
}

TEST(SpectralBank, SilenceDecaysToExactZeroWithoutSubnormals) {
    SpectralBank bank(RATE);
    auto x = white_noise(6400, 0.5f, 17);
    run(bank, x, Controls{.smooth_ms = 50.f});
    std::vector<float> silence(480000, 0.f);
    run(bank, silence, Controls{.smooth_ms = 50.f});
    for (float level : bank.band_levels()) EXPECT_EQ(level, 0.f);
    for (float v : silence) ASSERT_FALSE(test::is_subnormal(v));
}

// Two banks run as a pair give the bits of each run alone: both sides
// sounding, one falling silent while the other sounds, then both at rest;
// dry and wet, frozen and free.
TEST(SpectralBank, APairGivesTheBitsOfEachBankAlone) {
    test::SeededRandom random(12);
    struct Case {
        float send;
        bool freeze;
    };
    for (const Case c : {Case{0.f, false}, Case{0.7f, false}, Case{0.4f, true}}) {
        SpectralBank alone_l(48000.f), alone_r(48000.f), pair_l(48000.f), pair_r(48000.f);
        for (int b = 0; b < 400; ++b) {
            std::array<float, SPECTRAL_BLOCK> l{}, r{};
            for (std::size_t n = 0; n < SPECTRAL_BLOCK; ++n) {
                if (b < 40) l[n] = random.uniform(-1.f, 1.f);
                if (b < 20 || (b >= 60 && b < 70)) r[n] = random.uniform(-0.5f, 0.5f);
            }
            auto expected_l = l, expected_r = r;
            alone_l.process_block(expected_l, c.send, 0.3f, 0.4f, 0.5f, 30.f, c.freeze);
            alone_r.process_block(expected_r, c.send, 0.3f, 0.4f, 0.5f, 30.f, c.freeze);
            SpectralBank::process_pair(pair_l, pair_r, l, r, c.send, 0.3f, 0.4f, 0.5f, 30.f, c.freeze);
            ASSERT_EQ(0, std::memcmp(expected_l.data(), l.data(), sizeof l)) << b;
            ASSERT_EQ(0, std::memcmp(expected_r.data(), r.data(), sizeof r)) << b;
            ASSERT_EQ(0, std::memcmp(&alone_l, &pair_l, sizeof alone_l)) << b;
            ASSERT_EQ(0, std::memcmp(&alone_r, &pair_r, sizeof alone_r)) << b;
        }
    }
}

// The gate takes the logarithm only near its threshold: its verdict is the
// logarithm's for every threshold the gate control gives, at levels that
// step across each threshold's own level by a millionth, far off on both
// sides, at the floor of 1e-6, and for zeros.
TEST(SpectralBank, TheGateDecidesAsTheLevelInDecibelsWould) {
    int near = 0;
    for (int step = 0; step <= 1000; ++step) {
        const float threshold_db = -80.f * (1.f - float(step) / 1000.f);
        const SpectralGate gate = SpectralGate::at(threshold_db);
        const float own = float(std::pow(10.0, double(threshold_db) / 20.0));
        std::vector<float> levels = {0.f, 1e-7f, 1e-6f, own * 1e-3f, own * 1e3f, 2.f};
        for (int k = -300; k <= 300; ++k) levels.push_back(own * (1.f + 1e-6f * float(k)));
        for (const float level : levels) {
            const bool expected = 20.f * std::log10(std::max(level, 1e-6f)) > threshold_db;
            ASSERT_EQ(expected, gate.passes(level)) << "threshold " << threshold_db << " dB, level " << level;
            near += level > gate.surely_below && level < gate.surely_above;
        }
    }
    EXPECT_GT(near, 0);
}

}  // namespace
}  // namespace varek::spectral_bank_test
