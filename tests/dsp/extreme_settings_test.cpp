// Every unit, driven hard with extreme settings at the sample rates a host
// may pick, must keep producing finite numbers, and once its input falls
// silent it must not linger in subnormal numbers (which slow the audio thread
// down by orders of magnitude).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/advanced_filter.h"
#include "dsp/click_generator.h"
#include "dsp/envelope.h"
#include "dsp/lfo.h"
#include "dsp/noise_generator.h"
#include "dsp/oscillator.h"
#include "dsp/snare_wire.h"
#include "support/dsp_probe.h"

namespace varek::extreme_settings_test {
namespace {

// Each test runs at all five rates, from 8 kHz up to 192 kHz.
constexpr float RATES[] = {8000.f, 44100.f, 48000.f, 96000.f, 192000.f};
// Every rendering loop advances by this many samples, the block size the voice uses.
constexpr std::size_t BLOCK = 64;

// Finite, and no subnormal value anywhere.
::testing::AssertionResult clean(std::span<const float> x) {
    // Only the first offending index is reported, and a non-finite value is checked for before a
    // subnormal one.
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i])) return ::testing::AssertionFailure() << "non-finite at " << i;
        if (test::is_subnormal(x[i]))
            return ::testing::AssertionFailure() << "subnormal " << x[i] << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

// Seeded so each run draws the same values. Every test uses its own seed, and amp sets the range
// as [-amp, amp].
std::vector<float> loud_noise(std::size_t n, std::uint64_t seed, float amp) {
    test::SeededRandom random(seed);
    std::vector<float> x(n);
    for (float& v : x) v = random.uniform(-amp, amp);
    return x;
}

TEST(ExtremeSettings, EnvelopesStayWithinZeroToOne) {
    struct Case {
        EnvelopeShape shape;
        float attack, decay, sustain, release;
    };
    // The cases include zero times, 100-second times, a 1e-9 s time shorter than any sample, and a
    // sustain of 0.0005.
    const Case cases[] = {
        {EnvelopeShape::Exp, 0.f, 0.f, 0.f, 0.f},
        {EnvelopeShape::Linear, 0.f, 0.f, 1.f, 0.f},
        {EnvelopeShape::Burst, 100.f, 100.f, 1.f, 100.f},
        {EnvelopeShape::Exp, 1e-9f, 1e-9f, 0.5f, 1e-9f},
        {EnvelopeShape::Burst, 0.f, 0.f, 0.f, 0.f},
        {EnvelopeShape::Linear, 10.f, 0.001f, 0.0005f, 10.f},
    };
    for (const float rate : RATES) {
        for (const Case c : cases) {
            Envelope env(rate);
            env.shape = c.shape;
            env.attack = c.attack;
            env.decay = c.decay;
            env.sustain = c.sustain;
            env.release = c.release;
            env.set_times();
            env.start();
            // Two seconds of output, with the release entered halfway through.
            std::vector<float> out(std::size_t(rate) * 2);
            for (std::size_t i = 0; i < out.size(); i += BLOCK) {
                // The step spreads the current level over rate × release samples, with the
                // denominator held at 1 or more. At 48 kHz with a 10 s release that is level /
                // 480000. With a 0 s release it is the whole level, dropped in one sample.
                if (i == out.size() / 2) env.enter_release(env.level / std::max(rate * c.release, 1.f));
                env.process(std::span(out).subspan(i, std::min(BLOCK, out.size() - i)));
            }
            EXPECT_TRUE(clean(out)) << rate;
            // Finite is not enough here, because each sample must also lie within [0, 1].
            for (float v : out) ASSERT_TRUE(v >= 0.f && v <= 1.f) << rate << " shape " << int(c.shape);
        }
    }
}

TEST(ExtremeSettings, LfosStayWithinDepth) {
    for (const float rate : RATES) {
        // Rates range from 0 Hz through the Nyquist limit to 3.3 times the sample rate and 1e9 Hz,
        // and every wave up to Random is tried.
        for (const float hz : {0.f, 1e-6f, 20.f, rate * 0.5f, rate * 3.3f, 1e9f}) {
            for (int wave = 0; wave <= int(LfoWave::Random); ++wave) {
                Lfo lfo;
                lfo.set_sample_rate(rate);
                lfo.rate = hz;
                lfo.depth = 1.f;
                lfo.wave = LfoWave(wave);
                // With depth 1 and UniMinus polarity the assertions require output within [-1, 0]
                // and a phase within [0, 1].
                lfo.polarity = LfoPolarity::UniMinus;
                std::vector<float> out(4096);
                lfo.process(out);
                EXPECT_TRUE(clean(out)) << rate << " " << hz;
                for (float v : out)
                    ASSERT_TRUE(v >= -1.f && v <= 0.f) << rate << " " << hz << " wave " << wave;
                EXPECT_GE(lfo.phase(), 0.f);
                EXPECT_LE(lfo.phase(), 1.f);
            }
        }
    }
}

TEST(ExtremeSettings, OscillatorsStayFinite) {
    // Frequency modulation of ±1e6 and phase modulation of ±1e4, with carriers up to 1e7 Hz, pulse
    // width 0 and ratios from 0 to 16. The output must stay finite and below 10 in peak.
    const auto fm = loud_noise(4096, 7, 1e6f);
    const auto pm = loud_noise(4096, 8, 1e4f);
    for (const float rate : RATES) {
        for (int wave = 0; wave <= int(OscWave::Noise); ++wave) {
            for (const float freq : {0.f, 20.f, rate * 0.49f, 1e7f}) {
                for (const float ratio : {0.f, 1.f, 16.f}) {
                    Oscillator osc(rate);
                    osc.wave = OscWave(wave);
                    osc.frequency = freq;
                    osc.pulse_width = 0.f;
                    std::vector<float> out(fm.size());
                    osc.render(out, fm, pm, ratio);
                    EXPECT_TRUE(clean(out)) << rate << " wave " << wave << " " << freq << " x" << ratio;
                    EXPECT_LT(test::peak(out), 10.f);
                }
            }
        }
    }
}

TEST(ExtremeSettings, FiltersStayFiniteAndSettleCleanlyInSilence) {
    struct Case {
        FilterMode mode;
        float cutoff;
        DriveType drive;
    };
    // Lowest and highest cutoffs, every response, every drive curve; full
    // resonance and drive throughout.
    const Case cases[] = {
        {FilterMode::LowPass, 20.f, DriveType::Tanh},  {FilterMode::HighPass, 1e6f, DriveType::Fold},
        {FilterMode::Notch, 20.f, DriveType::Asym},    {FilterMode::Peak, 1e6f, DriveType::Asym},
        {FilterMode::BandPass, 20.f, DriveType::Fold}, {FilterMode::AllPass, 1e6f, DriveType::Tanh},
        {FilterMode::BandPass, 1e6f, DriveType::Tanh}, {FilterMode::HighPass, 20.f, DriveType::Asym},
    };
    // A hot input of ±20 drives the filters hard, and one second of zeros follows it so that any
    // subnormal tail would show.
    const auto drive_in = loud_noise(4096, 11, 20.f);
    for (const float rate : RATES) {
        const std::vector<float> silence(std::size_t(rate), 0.f);  // one second
        for (int model = 0; model <= int(FilterModel::SampleHold); ++model) {
            for (const Case c : cases) {
                AdvancedFilter f(rate);
                f.allocate_comb_line();
                // Per the comment above, 1 is full resonance and 24 full drive. Every model up to
                // SampleHold is tried in each case.
                f.set(FilterModel(model), c.mode, c.cutoff, 1.f, 24.f, c.drive);
                std::vector<float> out(drive_in.size() + silence.size());
                std::size_t n = 0;
                for (float x : drive_in) out[n++] = f.process(x);
                for (float x : silence) out[n++] = f.process(x);
                // ASSERT stops at the first failing combination and names rate, model, mode,
                // cutoff and drive.
                ASSERT_TRUE(clean(out)) << rate << " model " << model << " mode " << int(c.mode) << " cutoff "
                                        << c.cutoff << " drive " << int(c.drive);
            }
        }
    }
}

TEST(ExtremeSettings, FilterMemoriesFlushToExactZero) {
    // A moderate filter left in silence must reach true zero rather than
    // ringing on in ever smaller numbers.
    for (const float rate : RATES) {
        for (int model = 0; model <= int(FilterModel::SampleHold); ++model) {
            AdvancedFilter f(rate);
            f.allocate_comb_line();
            // The band sits at a 24th of the rate, 2000 Hz at 48 kHz, with moderate resonance 0.3
            // and drive 6.
            f.set(FilterModel(model), FilterMode::BandPass, rate / 24.f, 0.3f, 6.f, DriveType::Tanh);
            for (float x : loud_noise(2048, 12, 1.f)) f.process(x);
            const std::size_t second = std::size_t(rate);
            std::vector<float> out(second);
            for (float& y : out) y = f.process(0.f);
            EXPECT_TRUE(clean(out));
            // Only the final 64 samples must be exactly zero, which leaves the rest of the second
            // for the memory to flush.
            EXPECT_EQ(test::peak(std::span(out).last(BLOCK)), 0.f) << rate << " model " << model;
        }
    }
}

TEST(ExtremeSettings, NoiseSourcesStayFinite) {
    auto sample = std::make_shared<std::vector<float>>(loud_noise(1000, 13, 1.f));
    for (const float rate : RATES) {
        for (int type = 0; type <= int(NoiseType::KarplusStrong); ++type) {
            for (const float tone : {0.f, 1.f, 1e7f, -5.f}) {
                NoiseGenerator gen(rate);
                gen.allocate_metal_lines();
                (void)gen.exchange_sample(sample, 192000.f);
                NoiseSettings s;
                s.type = NoiseType(type);
                s.stereo = true;
                s.tone = tone;
                // Feedback 1e3, damping -4 and a negative sample start are all far outside any
                // usable range, and tones run from -5 to 1e7.
                s.feedback = 1e3f;
                s.damping = -4.f;
                s.sample_pitch = 48.f;
                s.sample_start = -20.f;
                s.sample_length = 500.f;
                s.rate_factor = 4.f;
                std::vector<float> left(8192), right(8192);
                // 8192 is 128 whole blocks, so each subspan of BLOCK stays inside the buffers.
                for (std::size_t i = 0; i < left.size(); i += BLOCK) {
                    gen.render(std::span(left).subspan(i, BLOCK), std::span(right).subspan(i, BLOCK), s);
                }
                EXPECT_TRUE(clean(left)) << rate << " type " << type << " tone " << tone;
                EXPECT_TRUE(clean(right)) << rate << " type " << type << " tone " << tone;
                EXPECT_LE(test::peak(left), 1.f);
            }
        }
    }
}

TEST(ExtremeSettings, SnareWiresStayFiniteAndSettleCleanlyInSilence) {
    const auto hit = loud_noise(4096, 14, 5.f);
    for (const float rate : RATES) {
        for (const float tune : {0.f, 20.f, 1e6f}) {
            for (const float tension : {0.98f, 5.f}) {
                SnareWire wire(rate);
                wire.allocate_lines();
                // One second of zeros follows the ±5 hit, and the right channel gets the hit
                // reversed so the two sides differ.
                std::vector<float> left(hit.size() + std::size_t(rate)), right(left.size());
                std::copy(hit.begin(), hit.end(), left.begin());
                std::copy(hit.rbegin(), hit.rend(), right.begin());
                for (std::size_t i = 0; i < left.size(); i += BLOCK) {
                    // Clamps the last block, since rate + 4096 is not always a multiple of 64.
                    const std::size_t len = std::min(BLOCK, left.size() - i);
                    wire.process(std::span(left).subspan(i, len), std::span(right).subspan(i, len), tune,
                                 tension, 0.f, 1.f);
                }
                EXPECT_TRUE(clean(left)) << rate << " tune " << tune;
                EXPECT_TRUE(clean(right)) << rate << " tune " << tune;
            }
        }
        // With little feedback the loop dies out to exact zero within the second.
        SnareWire wire(rate);
        wire.allocate_lines();
        std::vector<float> left(hit.size() + std::size_t(rate), 0.f), right(left.size(), 0.f);
        std::copy(hit.begin(), hit.end(), left.begin());
        for (std::size_t i = 0; i < left.size(); i += BLOCK) {
            const std::size_t len = std::min(BLOCK, left.size() - i);
            // Tension 0.3 is the low-feedback setting the comment above refers to. The right input
            // stays silent in this run.
            wire.process(std::span(left).subspan(i, len), std::span(right).subspan(i, len), 3000.f, 0.3f,
                         0.9f, 1.f);
        }
        // The last 64 samples of the left side must be exactly 0, not just very small.
        EXPECT_EQ(test::peak(std::span(left).last(BLOCK)), 0.f) << rate;
    }
}

TEST(ExtremeSettings, ClicksStayFinite) {
    for (const float rate : RATES) {
        // Types run from 1 through Digital. Durations of 0 and 1e6 are combined with tunes that
        // include a negative one.
        for (int type = 1; type <= int(ClickType::Digital); ++type) {
            for (const float duration : {0.f, 1e6f}) {
                for (const float tune : {0.f, 1e7f, -300.f}) {
                    ClickGenerator click(rate);
                    click.start();
                    std::vector<float> left(4096, 0.f), right(4096, 0.f);
                    for (std::size_t i = 0; i < left.size(); i += BLOCK) {
                        click.process(std::span(left).subspan(i, BLOCK), std::span(right).subspan(i, BLOCK),
                                      ClickType(type), duration, tune, 4.f);
                    }
                    EXPECT_TRUE(clean(left)) << rate << " type " << type;
                    // Besides being finite, the left output must stay below 20 in peak even at the
                    // 4 setting passed as the last argument.
                    EXPECT_LT(test::peak(left), 20.f);
                }
            }
        }
    }
}

}  // namespace
}  // namespace varek::extreme_settings_test
