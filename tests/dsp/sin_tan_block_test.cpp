// The block sine, cosine and tangent against std::sin, std::cos and
// std::tan, bit for bit, on arguments across every path of the library's
// functions: both signs, the small and reduced ranges and their edges, the
// quadrants, what the lanes hand back to the library (tiny, large,
// infinite, NaN) and the phaser's and chorus's own arguments.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/sin_block.h"
#include "dsp/tan_block.h"

namespace varek::sin_tan_block_test {
namespace {

std::vector<float> arguments() {
    std::vector<float> in;
    // Every float in windows around the paths' edges: 2^-13 and 2^-12 (tiny),
    // 0.6744 (the tangent's fold to pi/4), 0.75 and pi/4 (reduction), pi/2
    // (quadrant), 120 (large), each window 20000 floats wide.
    for (const float edge : {0x1p-13f, 0x1p-12f, 0.6744f, 0.75f, std::numbers::pi_v<float> / 4.f,
                             std::numbers::pi_v<float> / 2.f, 3.f * std::numbers::pi_v<float> / 2.f, 120.f}) {
        const std::uint32_t centre = std::bit_cast<std::uint32_t>(edge);
        for (std::uint32_t k = centre - 10000; k < centre + 10000; ++k) in.push_back(std::bit_cast<float>(k));
    }
    // Random arguments over [-130, 130] and random float bit patterns of
    // magnitude below 256.
    std::uint32_t state = 12345u;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        in.push_back((float(state >> 8) / float(1 << 24) - 0.5f) * 260.f);
        state = state * 1664525u + 1013904223u;
        in.push_back(std::bit_cast<float>((state >> 1) % 0x43800000u));
    }
    // The phaser's tangent arguments (pi f / rate from 20 Hz to 0.45 rate)
    // and the LFOs' sine arguments (a phase in [0, 2 pi) plus an offset).
    for (float f = 20.f; f < 0.45f * 48000.f; f *= 1.0001f)
        in.push_back(std::numbers::pi_v<float> * f / 48000.f);
    for (float phase = 0.f; phase < 4.f * std::numbers::pi_v<float>; phase += 1e-4f) in.push_back(phase);
    const float inf = std::numeric_limits<float>::infinity();
    for (const float special : {0.f, 1e-30f, 1e-40f, 1e10f, inf, std::numeric_limits<float>::quiet_NaN()})
        in.push_back(special);
    const std::size_t positive = in.size();
    for (std::size_t i = 0; i < positive; ++i) in.push_back(-in[i]);
    return in;
}

TEST(SinTanBlock, GiveTheLibrarysBitsForEveryArgument) {
    // Where the processor has the lanes, they must be in use (a failing
    // check at load would switch them off and hide their faults).
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_TRUE(tan_block_in_lanes());
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        EXPECT_TRUE(sin_block_in_lanes());
    }
    const std::vector<float> in = arguments();
    struct Function {
        const char* name;
        void (*block)(const float*, float*, std::size_t);
        float (*library)(float);
    };
    for (const Function f : {Function{"sin", sin_block, [](float x) { return std::sin(x); }},
                             Function{"cos", cos_block, [](float x) { return std::cos(x); }},
                             Function{"tan", tan_block, [](float x) { return std::tan(x); }}})
        // Offsets 0..7 so that every argument meets every lane and the
        // tails that go one by one.
        for (std::size_t offset = 0; offset < 8; ++offset) {
            const std::size_t count = in.size() - offset;
            std::vector<float> out(count);
            f.block(in.data() + offset, out.data(), count);
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const float x = in[offset + i];
                if (std::bit_cast<std::uint32_t>(out[i]) != std::bit_cast<std::uint32_t>(f.library(x)) &&
                    ++wrong <= 3)
                    ADD_FAILURE() << f.name << "(" << std::hexfloat << x << ") " << out[i] << " instead of "
                                  << f.library(x);
            }
            EXPECT_EQ(wrong, 0u) << f.name << ", offset " << offset;
        }
}

// In place too, where the lanes hand tiny and large arguments to the
// library.
TEST(SinTanBlock, WorkInPlace) {
    std::vector<float> values = {0.1f, 1e-6f, 2.f, 3.f, 4.f, 500.f, 6.f, 7.f, 8.f, 1e-5f, 10.f, 0.f, 2e-5f};
    const std::vector<float> in = values;
    sin_block(values.data(), values.data(), values.size());
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(values[i], std::sin(in[i]));
    values = in;
    cos_block(values.data(), values.data(), values.size());
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(values[i], std::cos(in[i]));
    values = in;
    tan_block(values.data(), values.data(), values.size());
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(values[i], std::tan(in[i]));
}

}  // namespace
}  // namespace varek::sin_tan_block_test
