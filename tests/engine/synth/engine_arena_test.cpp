// A live engine's voice lines carved from one arena: they sound exactly as
// lines of their own do, through rate changes that move them and rate
// changes that keep them where they are.

#include "engine/synth/engine_arena.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <memory>
#include <span>
#include <vector>

#include "dsp/filter_model.h"
#include "dsp/line_arena.h"
#include "dsp/noise_type.h"
#include "engine/voice_test_support.h"

namespace varek::engine_arena_test {
namespace {

using test::Frames;
using test::hit;
using test::pull;

// Every unit with a line of its own at work: the delay, the hall reverb,
// the chorus, the widener, the comb filters, metallic noise and plucked
// strings with snare wires.
VoiceParams every_line_at_work() {
    VoiceParams p = test::plain_sine(180.f, 300.f);
    p.fx.delay_send = 0.5f;
    p.fx.delay_feedback = 0.6f;
    p.fx.reverb_mode = 1;
    p.fx.reverb_send = 0.6f;
    p.fx.chorus_mix = 0.5f;
    p.fx.widener_amt = 0.6f;
    p.filter.model = std::uint8_t(FilterModel::Comb);
    p.noise.type = std::uint8_t(NoiseType::Metallic);
    p.noise.level = 0.5f;
    p.noise.decay = 300.f;
    p.noise.filter_model = std::uint8_t(FilterModel::Comb);
    p.noise.wire_mix = 0.5f;
    p.noise2.enable = true;
    p.noise2.type = std::uint8_t(NoiseType::KarplusStrong);
    p.noise2.level = 0.5f;
    p.noise2.wire_mix = 0.5f;
    return p;
}

// Where each of the voice's lines starts.
std::vector<const float*> line_places(Voice& voice) {
    std::vector<const float*> places;
    voice.for_each_line([&](LineBuffer& line) { places.push_back(std::as_const(line).data()); });
    return places;
}

TEST(EngineArena, LinesInTheArenaSoundAsLinesOfTheirOwnThroughRateChanges) {
    const VoiceParams p = every_line_at_work();
    auto own = std::make_unique<Voice>(48000.f);
    auto carved = std::make_unique<Voice>(48000.f, NO_VOICE_MEMORY);
    EngineArena arena;
    arena.adopt(std::span<Voice>(carved.get(), 1), ALL_VOICE_MEMORY);
    ASSERT_TRUE(arena.back(std::span<Voice>(carved.get(), 1)));

    // Ringing into each change: contents carry over where the voice keeps
    // them (the delay, the strings, the combs), the reverb starts over.
    struct Step {
        float rate;
        bool moves;  // the lines need more than they hold
    };
    const Step steps[] = {
        {48000.f, false}, {192000.f, true}, {96000.f, false}, {192000.f, false}, {44100.f, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.rate);
        const std::vector<const float*> before = line_places(*carved);
        own->set_sample_rate(step.rate);
        carved->set_sample_rate(step.rate);
        ASSERT_TRUE(arena.back(std::span<Voice>(carved.get(), 1)));
        EXPECT_EQ(line_places(*carved) != before, step.moves);
        for (Voice* v : {own.get(), carved.get()}) {
            v->apply_params(p);
            hit(*v);
        }
        // 0.95 s: the delay's line written through nearly its whole second.
        const auto frames = std::size_t(step.rate * 0.95f);
        const Frames a = pull(*own, frames);
        const Frames b = pull(*carved, frames);
        ASSERT_GT(test::rms(a.left), 1e-3);
        for (std::size_t i = 0; i < a.left.size(); ++i) {
            ASSERT_EQ(a.left[i], b.left[i]) << "frame " << i;
            ASSERT_EQ(a.right[i], b.right[i]) << "frame " << i;
        }
    }
}

// What can fail comes first: make_room backs memory for every line at the
// new rate before the voices take it, so that back() then moves them
// without asking the kernel anything, whichever rate comes after which;
// and where the kernel refuses the room, the lines stay where they are.
TEST(EngineArena, TheRoomMadeBeforeARateChangeHoldsEveryLineAtThatRate) {
    // Built in place, as the engine's are.
    const auto voices = std::unique_ptr<std::array<Voice, 2>>(
        new std::array<Voice, 2>{{Voice(44100.f, NO_VOICE_MEMORY), Voice(44100.f, NO_VOICE_MEMORY)}});
    const std::span<Voice> span(*voices);
    EngineArena arena;
    arena.adopt(span, ALL_VOICE_MEMORY);
    for (const float rate : {48000.f, 192000.f, 8000.f, 96000.f, 11025.f, 192000.f, 44100.f}) {
        SCOPED_TRACE(rate);
        const std::vector<const float*> before = line_places((*voices)[0]);
        fail_line_population_for_testing(ENOMEM);
        const bool refused = !arena.make_room(span, rate);
        EXPECT_EQ(line_places((*voices)[0]), before);
        fail_line_population_for_testing(0);
        if (refused) {
            ASSERT_TRUE(arena.make_room(span, rate));
        }
        fail_line_population_for_testing(ENOMEM);
        for (Voice& voice : span) voice.set_sample_rate(rate);
        EXPECT_TRUE(arena.back(span));
        fail_line_population_for_testing(0);
        EXPECT_TRUE(arena.arena().backed());
    }
}

}  // namespace
}  // namespace varek::engine_arena_test
