/*
 * Draws a shape over one lane. Each step's place in the loop maps to x in 0..1, shape_value turns
 * x into a value, and write_lane_value stores it. The steps visited run from 0 up to the loop
 * length, at least 1 and at most the steps held. The four parity shapes leave half the steps
 * untouched. The Random shape takes one draw per step, in step order, from the caller's
 * SequencerRandom, so a seeded generator repeats the same drawing.
 */
#include "engine/sequencer/transforms/lane_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/sequencer/transforms/lane_value.h"

namespace varek {

namespace {

// The shape's value at step `index`, x of the way through the loop; nothing
// where the shape leaves the step alone.
std::optional<float> shape_value(LaneShape shape, float x, std::size_t index, SequencerRandom& random) {
    constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
    // The parity shapes go by the step index, not by x, so step 0 always counts as even.
    const bool odd = index % 2 == 1;
    switch (shape) {
        case LaneShape::RampUp:
            return x;
        case LaneShape::RampDown:
            return 1.0f - x;
        case LaneShape::Triangle:
            // For n = 5, x runs 0, 0.25, 0.5, 0.75, 1 and the triangle gives 0, 0.5, 1, 0.5, 0.
            return x < 0.5f ? 2.0f * x : 2.0f * (1.0f - x);
        case LaneShape::Sine:
            // Because the last step has x = 1, both the sine and cosine shapes end where they
            // start.
            return 0.5f + 0.5f * std::sin(TWO_PI * x);
        case LaneShape::Cosine:
            return 0.5f + 0.5f * std::cos(TWO_PI * x);
        case LaneShape::Square:
            // The step at x = 0.5 already falls to 0.
            return x < 0.5f ? 1.0f : 0.0f;
        case LaneShape::Random:
            return random.unit();
        case LaneShape::Max:
            return 1.0f;
        case LaneShape::Min:
            return 0.0f;
        case LaneShape::Log:
            // This is log2(1 + x), which runs from 0 at x = 0 to 1 at x = 1, rising fastest at the
            // start.
            return std::log1p(x) / std::numbers::ln2_v<float>;
        case LaneShape::Exp:
            // This is (e^x - 1) / (e - 1), which also runs from 0 to 1 but rises fastest at the
            // end.
            return std::expm1(x) / (std::numbers::e_v<float> - 1.0f);
        case LaneShape::Quad:
            return x * x;
        case LaneShape::Cubic:
            return x * x * x;
        case LaneShape::Alternate:
            return odd ? 1.0f : 0.0f;
        case LaneShape::EvenMax:
            return odd ? std::nullopt : std::optional(1.0f);
        case LaneShape::EvenMin:
            return odd ? std::nullopt : std::optional(0.0f);
        case LaneShape::OddMax:
            return odd ? std::optional(1.0f) : std::nullopt;
        case LaneShape::OddMin:
            return odd ? std::optional(0.0f) : std::nullopt;
    }
    // A shape outside the enum leaves the step untouched.
    return std::nullopt;
}

}  // namespace

void draw_lane_shape(ChannelPattern& pattern, TransformTarget target, LaneShape shape,
                     SequencerRandom& random) {
    // Even an empty loop shows its first step, so that one is drawn too.
    const std::uint64_t drawn = std::max<std::uint64_t>(pattern.length, 1);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(drawn, pattern.steps.size()));
    // Dividing by n - 1 gives the last step x = 1, so for n = 16 step 15 gets 15 / 15. The floor
    // of 2 keeps a single step at x = 0 instead of dividing by zero.
    const auto last = static_cast<float>(std::max<std::size_t>(n, 2) - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / last;
        // A shape that returns nothing leaves the step's lane as it was.
        if (const auto v = shape_value(shape, x, i, random)) write_lane_value(pattern.steps[i], target, *v);
    }
}

}  // namespace varek
