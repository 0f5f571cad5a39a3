// Every effect unit with every parameter at the ends of its range (and a
// little beyond where modulation can push it), at low and high sample
// rates and across a rate change: the output stays finite and bounded and
// silence never leaves subnormal numbers behind. The sanitizer build runs
// the same cases for out-of-bounds access.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dsp/biquad.h"
#include "dsp/bit_crusher.h"
#include "dsp/chorus.h"
#include "dsp/comb_reverb.h"
#include "dsp/delay.h"
#include "dsp/distortion.h"
#include "dsp/fdn_reverb.h"
#include "dsp/frequency_shifter.h"
#include "dsp/phaser.h"
#include "dsp/ring_modulator.h"
#include "dsp/transient_shaper.h"
#include "dsp/wavefolder.h"
#include "dsp/widener.h"
#include "support/dsp_probe.h"

namespace varek::effects_extremes_test {
namespace {

// Each expect_sane call runs these rates in this order on one unit instance, so the second and
// third passes also test a change from 22050 to 44100 and from 44100 to 192000 with state left
// over from the pass before.
constexpr float RATES[] = {22050.f, 44100.f, 192000.f};
// Every unit is driven in 64-sample blocks; the 11264-sample stress signal is exactly 176 of them,
// so no block in these tests is short.
constexpr std::size_t BLOCK = 64;

// Full-scale noise, a held +1 and -1, then a long silence.
std::vector<float> stress_signal() {
    // A fixed seed makes the noise, and so every failure, repeat from run to run.
    test::SeededRandom rng(2024);
    std::vector<float> x;
    for (int i = 0; i < 2048; ++i) x.push_back(rng.uniform(-1.f, 1.f));
    x.insert(x.end(), 512, 1.f);
    x.insert(x.end(), 512, -1.f);
    // The silence starts at sample 3072, after 2048 noise samples and the two 512-sample holds.
    x.insert(x.end(), 8192, 0.f);
    return x;
}

// Runs `block(samples, count)` over the stress signal at `rate`, then tells
// the unit the next rate (if any) and runs the signal again.
void expect_sane(const std::function<void(float)>& set_rate,
                 const std::function<void(float*, std::size_t)>& block, const std::string& what,
                 float peak_limit = 64.f) {
    // The signal is built once and copied for each pass, so every rate sees the same input.
    const auto signal = stress_signal();
    for (std::size_t r = 0; r < std::size(RATES); ++r) {
        // Units without a rate setter get a no-op here; for them the three passes simply replay
        // the signal with their state carried over from the pass before.
        set_rate(RATES[r]);
        auto out = signal;
        for (std::size_t i = 0; i < out.size(); i += BLOCK)
            block(out.data() + i, std::min(BLOCK, out.size() - i));
        ASSERT_TRUE(test::all_finite(out)) << what << " at " << RATES[r];
        ASSERT_LT(test::peak(out), peak_limit) << what << " at " << RATES[r];
        // The last 4096 samples start 4096 samples into the silence, so any decaying state that
        // still reaches the output by then must not be subnormal.
        for (std::size_t i = out.size() - 4096; i < out.size(); ++i) {
            ASSERT_FALSE(test::is_subnormal(out[i])) << what << " at " << RATES[r] << " sample " << i;
        }
    }
}

std::string label(std::initializer_list<double> values) {
    std::string s;
    for (double v : values) s += std::to_string(v) + " ";
    return s;
}

TEST(EffectsExtremes, DriveUnits) {
    // 255 lies outside the eight algorithms the drive tests cover, so the cast checks how
    // Distortion handles an unknown value; 0.0011 sits just above the 0.001 amount that leaves a
    // block untouched.
    for (int algo : {0, 1, 2, 3, 4, 5, 6, 7, 255}) {
        for (float amount : {0.f, 0.0011f, 1.f}) {
            Distortion d;
            expect_sane([](float) {},
                        [&](float* s, std::size_t n) {
                            d.process_block(s, n, amount, static_cast<DistortAlgo>(algo));
                        },
                        "distortion " + label({double(algo), amount}), 4.f);
        }
    }
    for (float amount : {0.f, 1.f}) {
        Wavefolder w;
        w.set_amount(amount);
        expect_sane([](float) {}, [&](float* s, std::size_t n) { w.process_block(s, n); }, "wavefolder", 4.f);
    }
    for (float amount : {0.f, 1.f}) {
        for (float mix : {0.f, 1.f}) {
            for (float dither : {0.f, 1.f}) {
                BitCrusher c(0xDEADBEEFu, 0xCAFEBABEu);
                c.set_params(amount, mix, dither);
                expect_sane([](float) {}, [&](float* s, std::size_t n) { c.process_block(s, n); },
                            "crusher " + label({amount, mix, dither}), 2.f);
            }
        }
    }
    for (float attack : {-1.f, 1.f}) {
        for (float sustain : {-1.f, 1.f}) {
            TransientShaper t;
            // Parameters are set once, before any rate; set_sample_rate then comes from
            // expect_sane at the start of each pass.
            t.set_params(attack, sustain);
            expect_sane([&](float rate) { t.set_sample_rate(rate); },
                        [&](float* s, std::size_t n) {
                            for (std::size_t i = 0; i < n; ++i) s[i] = t.process(s[i]);
                        },
                        "transient " + label({attack, sustain}), 8.f);
        }
    }
    for (int wave : {0, 1, 2, 3, 4, 255}) {
        // 20000 Hz lies above half of 22050, so at that rate the carrier steps more than half a
        // cycle per sample; 0 and 0.1 test a still and a very slow carrier.
        for (float freq : {0.f, 0.1f, 8000.f, 20000.f}) {
            for (float mix : {0.f, 1.f}) {
                RingModulator r;
                expect_sane([&](float rate) { r.set_sample_rate(rate); },
                            [&](float* s, std::size_t n) {
                                // Parameters are applied again before every block, with wave 255
                                // outside the named waves.
                                r.set_params(freq, mix, static_cast<RingWave>(wave));
                                r.process_block(s, n);
                            },
                            "ring " + label({double(wave), freq, mix}), 2.f);
            }
        }
    }
    // Shifts go both ways; 0.1 Hz with mix 0 still runs the chains, while 0 with mix 0 falls under
    // the skip rule the drive tests show.
    for (float shift : {-2000.f, 0.f, 0.1f, 2000.f}) {
        for (float mix : {0.f, 1.f}) {
            FrequencyShifter f;
            f.set_params(shift, mix);
            expect_sane([&](float rate) { f.set_sample_rate(rate); },
                        [&](float* s, std::size_t n) {
                            for (std::size_t i = 0; i < n; ++i) s[i] = f.process(s[i]);
                        },
                        "shifter " + label({shift, mix}), 4.f);
        }
    }
}

TEST(EffectsExtremes, TimeAndEqUnits) {
    // Time ranges from zero to 1e9, and feedback 1.5 is above unity, so keeping the peak under 4
    // requires the delay to hold back what these settings would otherwise build up.
    for (float time : {0.f, 1.f, 1000.f, 2000.f, 1e9f}) {
        for (float feedback : {0.f, 0.95f, 1.5f}) {
            for (float mix : {0.f, 1.f}) {
                Delay d;
                d.set_params(time, feedback, mix);
                expect_sane(
                    [&](float rate) {
                        d.set_sample_rate(rate);
                        // The line is allocated again after each rate change, in that order, on
                        // the same Delay.
                        d.allocate_line();
                    },
                    [&](float* s, std::size_t n) {
                        for (std::size_t i = 0; i < n; ++i) s[i] = d.process(s[i]);
                    },
                    "delay " + label({time, feedback, mix}), 4.f);
            }
        }
    }
    for (float rate_hz : {0.01f, 10.f, 50.f}) {
        for (float depth : {0.f, 1.f}) {
            for (bool bass : {false, true}) {
                Chorus c;
                c.set_bass_mode(bass);
                c.set_lfo_offset(1.5707964f);
                expect_sane(
                    [&](float rate) {
                        c.set_sample_rate(rate);
                        c.allocate_line();
                    },
                    [&](float* s, std::size_t n) { c.process_block(s, n, rate_hz, depth, 1.f); },
                    "chorus " + label({rate_hz, depth, double(bass)}), 4.f);
            }
        }
    }
    for (float rate_hz : {0.01f, 10.f}) {
        for (float depth : {0.f, 1.f}) {
            for (float feedback : {0.f, 0.9f}) {
                Phaser p(3.1415927f);
                expect_sane([&](float rate) { p.set_sample_rate(rate); },
                            [&](float* s, std::size_t n) {
                                for (std::size_t i = 0; i < n; ++i)
                                    s[i] = p.process(s[i], rate_hz, depth, feedback, 1.f);
                            },
                            "phaser " + label({rate_hz, depth, feedback}), 8.f);
            }
        }
    }
    for (float amount : {0.f, 1.f}) {
        Widener w;
        w.set_amount(amount);
        expect_sane(
            [&](float rate) {
                w.set_sample_rate(rate);
                w.allocate_line();
            },
            [&](float* s, std::size_t n) { w.process_block(s, n); }, "widener", 2.f);
    }
    // Kinds 0 to 9 are cast to FilterMode; 100000 Hz lies above half of every rate tested and Q
    // runs down to 0, so with ±24 dB of gain the loose 1e4 limit mainly asks for finite output.
    for (std::uint8_t kind = 0; kind <= 9; ++kind) {
        for (float freq : {0.f, 20.f, 20000.f, 100000.f}) {
            for (float gain : {-24.f, 24.f}) {
                for (float q : {0.f, 0.707f, 40.f}) {
                    Biquad b;
                    expect_sane(
                        [&](float rate) {
                            b.set_sample_rate(rate);
                            // set and update_coefficients follow every set_sample_rate, so each
                            // pass runs on coefficients computed after its own rate was given.
                            b.set(static_cast<FilterMode>(kind), freq, q, gain);
                            b.update_coefficients();
                        },
                        [&](float* s, std::size_t n) {
                            for (std::size_t i = 0; i < n; ++i) s[i] = b.process(s[i]);
                        },
                        "biquad " + label({double(kind), freq, gain, q}), 1e4f);
                }
            }
        }
    }
}

TEST(EffectsExtremes, Reverbs) {
    // Both ends for each of five parameters give 32 FDN cases and, with send, 16 comb cases, each
    // run over three rates.
    const float ends[] = {0.f, 100.f};
    for (float size : ends) {
        for (float decay : ends) {
            for (float damp : ends) {
                for (float pinch : ends) {
                    for (float squeeze : ends) {
                        FdnReverb left(0), right(1);
                        // The count runs on across rates: freeze is on for counts 40-79, 160-199,
                        // 280-319, 400-439 and from 520; with 176 blocks a pass, the first stretch
                        // spans the held +1 and -1 into the silence, and 177-199 falls on the next
                        // pass's noise.
                        std::size_t blocks = 0;
                        expect_sane(
                            [&](float rate) {
                                left.set_sample_rate(rate);
                                right.set_sample_rate(rate);
                                left.allocate_memory();
                                right.allocate_memory();
                            },
                            [&](float* s, std::size_t n) {
                                // Freeze switches on for a stretch of the silence.
                                const bool freeze = (++blocks / 40) % 3 == 1;
                                left.set_params(size, decay, damp, pinch, squeeze, freeze);
                                right.set_params(size, decay, damp, pinch, squeeze, freeze);
                                // Each sample gets the difference of the two instances added to
                                // itself, so both run on the same input while the dry signal stays
                                // in the output.
                                for (std::size_t i = 0; i < n; ++i)
                                    s[i] += left.process(s[i]) - right.process(s[i]);
                            },
                            "fdn " + label({size, decay, damp, pinch, squeeze}), 16.f);
                    }
                }
            }
        }
    }
    for (float size : ends) {
        for (float decay : ends) {
            for (float damp : ends) {
                for (float send : {0.f, 1.f}) {
                    CombReverb left(0), right(1);
                    expect_sane(
                        [&](float rate) {
                            left.set_sample_rate(rate);
                            right.set_sample_rate(rate);
                            left.allocate_memory();
                            right.allocate_memory();
                        },
                        [&](float* s, std::size_t n) {
                            left.set_params(size, decay, damp);
                            right.set_params(size, decay, damp);
                            // right is handed the same buffer after left's call returns.
                            left.process_block(s, n, send);
                            right.process_block(s, n, send);
                        },
                        "comb " + label({size, decay, damp, send}), 16.f);
                }
            }
        }
    }
}

}  // namespace
}  // namespace varek::effects_extremes_test
