// Many samples of an LFO's wrapping phase in one step take the bits of
// stepping it sample by sample.

#include "dsp/wrapped_phase.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "support/dsp_probe.h"

namespace varek::wrapped_phase_test {
namespace {

float stepped(float phase, float step, float wrap, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        phase += step;
        if (phase >= wrap) phase -= wrap;
    }
    return phase;
}

void expect_same(float phase, float step, float wrap, std::size_t count) {
    float jumped = phase;
    advance_wrapped_phase(jumped, step, wrap, count);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(jumped),
              std::bit_cast<std::uint32_t>(stepped(phase, step, wrap, count)))
        << "phase " << phase << " step " << step << " wrap " << wrap << " count " << count;
}

TEST(WrappedPhase, JumpsTakeTheBitsOfSampleBySample) {
    constexpr float TWO_PI = 2.f * std::numbers::pi_v<float>;
    test::SeededRandom random(5);
    for (const float wrap : {TWO_PI, 1.f}) {
        for (int draw = 0; draw < 150; ++draw) {
            const float phase = draw % 10 == 0 ? 0.f : random.uniform(0.f, wrap);
            // Steps from far below the phase's unit in the last place to a
            // large part of a cycle.
            const float step = wrap * std::pow(10.f, random.uniform(-9.f, -0.5f));
            for (const std::size_t count : {1u, 64u, 3000u, 50000u}) expect_same(phase, step, wrap, count);
        }
        // Steps that end exactly halfway between two places, from an odd
        // and an even place, and one and a half units.
        for (const float phase : {3.f, std::nextafter(3.f, 4.f), 0.75f, std::nextafter(0.75f, 1.f)}) {
            int exponent = 0;
            (void)std::frexp(phase, &exponent);
            const float unit = std::ldexp(1.f, exponent - 24);
            for (const float step : {0.5f * unit, 1.5f * unit, 2.5f * unit, 0.25f * unit})
                for (const std::size_t count : {1u, 2u, 64u, 100000u}) expect_same(phase, step, wrap, count);
        }
    }
    // What it cannot jump it steps: a step that is not positive, a phase
    // beyond the wrap, not a number.
    expect_same(0.3f, -0.001f, 1.f, 100);
    expect_same(0.3f, 0.f, 1.f, 100);
    expect_same(5.f, 0.001f, 1.f, 100);
    expect_same(std::nanf(""), 0.001f, 1.f, 100);
}

}  // namespace
}  // namespace varek::wrapped_phase_test
