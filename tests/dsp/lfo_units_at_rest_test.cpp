// The units whose only motion on silence is an oscillator's phase (the
// frequency shifter, the phaser, the chorus) pass over blocks of +0 at rest
// with the bits of running them: the same state after, and the same output
// when sound comes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "dsp/chorus.h"
#include "dsp/frequency_shifter.h"
#include "dsp/phaser.h"
#include "support/dsp_probe.h"

namespace varek::lfo_units_at_rest_test {
namespace {

constexpr std::size_t BLOCK = 64;

// `blocks` blocks of a decaying noise burst, each sample through `run`.
void play_burst(const std::function<void(float*, std::size_t)>& run, std::size_t blocks) {
    test::SeededRandom random(11);
    std::vector<float> block(BLOCK);
    for (std::size_t b = 0; b < blocks; ++b) {
        for (float& x : block) x = random.uniform(-0.5f, 0.5f) / float(1 + b);
        run(block.data(), BLOCK);
    }
}

// Blocks of +0 through `run` until `rests` holds (at most `limit` blocks);
// whether it did.
bool settle(const std::function<void(float*, std::size_t)>& run, const std::function<bool()>& rests,
            std::size_t limit) {
    std::vector<float> zeros(BLOCK, 0.f);
    for (std::size_t b = 0; b < limit && !rests(); ++b) {
        std::fill(zeros.begin(), zeros.end(), 0.f);
        run(zeros.data(), BLOCK);
    }
    return rests();
}

// The bits of `blocks` blocks of a tone through `run`.
std::vector<std::uint32_t> tone_bits(const std::function<void(float*, std::size_t)>& run,
                                     std::size_t blocks) {
    std::vector<std::uint32_t> bits;
    std::vector<float> block(BLOCK);
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t i = 0; i < BLOCK; ++i) block[i] = 0.3f * std::sin(0.05f * float(b * BLOCK + i));
        run(block.data(), BLOCK);
        for (const float x : block) bits.push_back(std::bit_cast<std::uint32_t>(x));
    }
    return bits;
}

// A run of zeros processed and one passed over, then a tone through each.
template <class Unit>
void expect_passing_matches(const Unit& at_rest, std::size_t rest_blocks,
                            const std::function<void(Unit&, float*, std::size_t)>& process,
                            const std::function<void(Unit&, std::size_t)>& pass, const char* what) {
    Unit processed = at_rest, passed = at_rest;
    std::vector<float> zeros(BLOCK, 0.f);
    for (std::size_t b = 0; b < rest_blocks; ++b) {
        process(processed, zeros.data(), BLOCK);
        pass(passed, BLOCK);
    }
    for (const float x : zeros) ASSERT_EQ(std::bit_cast<std::uint32_t>(x), 0u) << what;
    const auto through = [&process](Unit& unit) {
        return [&process, &unit](float* s, std::size_t n) { process(unit, s, n); };
    };
    EXPECT_EQ(tone_bits(through(processed), 40), tone_bits(through(passed), 40)) << what;
}

TEST(LfoUnitsAtRest, ShifterPassesOverSilenceWithTheBitsOfRunning) {
    struct Case {
        float rate, shift, mix;
    };
    // Up and down, a shift without mix, and a step beyond one cycle a
    // sample (the wrap by floor).
    for (const Case c : {Case{48000.f, 50.f, 0.3f}, Case{44100.f, -730.f, 1.f}, Case{48000.f, 0.25f, 0.f},
                         Case{22050.f, 30000.f, 0.6f}}) {
        FrequencyShifter f;
        f.set_sample_rate(c.rate);
        f.set_params(c.shift, c.mix);
        const auto run = [&f](float* s, std::size_t n) { f.process_block(s, n); };
        play_burst(run, 20);
        ASSERT_TRUE(settle(
            run, [&f] { return f.rests(); }, 2000))
            << c.shift;
        const auto process = [](FrequencyShifter& u, float* s, std::size_t n) { u.process_block(s, n); };
        const auto pass = [](FrequencyShifter& u, std::size_t n) { u.pass_at_rest(n); };
        expect_passing_matches<FrequencyShifter>(f, 777, process, pass, "shifter");
        FrequencyShifter processed = f, passed = f;
        std::vector<float> zeros(BLOCK, 0.f);
        for (int b = 0; b < 100; ++b) {
            processed.process_block(zeros.data(), BLOCK);
            passed.pass_at_rest(BLOCK);
        }
        EXPECT_EQ(0, std::memcmp(&processed, &passed, sizeof processed)) << c.shift;
    }
}

TEST(LfoUnitsAtRest, PhaserPairPassesOverSilenceWithTheBitsOfRunning) {
    struct Case {
        float rate, lfo_rate, depth, feedback;
    };
    for (const Case c : {Case{48000.f, 0.3f, 0.8f, 0.5f}, Case{96000.f, 7.f, 1.f, -0.9f}}) {
        struct Pair {
            Phaser left{0.f}, right{std::numbers::pi_v<float>};
        } pair;
        for (Phaser* p : {&pair.left, &pair.right}) p->set_sample_rate(c.rate);
        const float mix = 0.7f;
        const auto process = [&c, mix](Pair& u, float* s, std::size_t n) {
            // Both sides the same block, as a mono sound meets the phaser.
            std::vector<float> right(s, s + n);
            Phaser::process_pair(u.left, u.right, s, right.data(), n, c.lfo_rate, c.depth, c.feedback, mix);
            for (std::size_t i = 0; i < n; ++i) s[i] += right[i];
        };
        const auto run = [&](float* s, std::size_t n) { process(pair, s, n); };
        play_burst(run, 20);
        const auto rests = [&] {
            return pair.left.rests(c.lfo_rate, c.depth, c.feedback) &&
                   pair.right.rests(c.lfo_rate, c.depth, c.feedback);
        };
        ASSERT_TRUE(settle(run, rests, 4000)) << c.lfo_rate;
        const auto pass = [&c, mix](Pair& u, std::size_t n) {
            Phaser::pass_pair_at_rest(u.left, u.right, n, c.lfo_rate, mix);
        };
        expect_passing_matches<Pair>(pair, 1234, process, pass, "phaser");
        Pair processed = pair, passed = pair;
        std::vector<float> zeros(BLOCK, 0.f);
        for (int b = 0; b < 100; ++b) {
            process(processed, zeros.data(), BLOCK);
            pass(passed, BLOCK);
        }
        EXPECT_EQ(0, std::memcmp(&processed, &passed, sizeof processed)) << c.lfo_rate;
    }
}

TEST(LfoUnitsAtRest, ChorusPassesOverSilenceWithTheBitsOfRunning) {
    struct Case {
        float rate, lfo_rate, depth;
        bool bass;
    };
    for (const Case c : {Case{48000.f, 0.5f, 1.f, false}, Case{44100.f, 9.f, 0.4f, true}}) {
        Chorus chorus;
        chorus.set_sample_rate(c.rate);
        chorus.allocate_line();
        chorus.reset();
        chorus.set_lfo_offset(0.4f);
        chorus.set_bass_mode(c.bass);
        const float mix = 0.8f;
        ASSERT_TRUE(chorus.rests(mix));  // a new silent line
        const auto process = [&c, mix](Chorus& u, float* s, std::size_t n) {
            u.process_block(s, n, c.lfo_rate, c.depth, mix);
        };
        const auto run = [&](float* s, std::size_t n) { process(chorus, s, n); };
        play_burst(run, 20);
        EXPECT_FALSE(chorus.rests(mix));  // its line still holds the burst
        // The line is written over once before the chorus rests.
        ASSERT_TRUE(settle(
            run, [&] { return chorus.rests(mix); }, 4000))
            << c.lfo_rate;
        const auto pass = [&c, mix](Chorus& u, std::size_t n) { u.pass_at_rest(n, c.lfo_rate, mix); };
        // More than a line's length passed over: the write position wraps.
        expect_passing_matches<Chorus>(chorus, 150, process, pass, "chorus");
    }
}

}  // namespace
}  // namespace varek::lfo_units_at_rest_test
