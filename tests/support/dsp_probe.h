#pragma once
// Measurement helpers for DSP tests: they measure what a unit produced
// (level at a frequency, period, energy) instead of restating its formulas.

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace varek::test {

// Amplitude of the component at `freq` (a sine of amplitude A measures A when
// the window holds whole periods; a Hann window is applied when `hann` is set,
// with the gain corrected).
double goertzel_amplitude(std::span<const float> x, double freq, double sample_rate, bool hann = true);

// 20·log10 of an amplitude ratio; -400 for a zero amplitude.
double to_db(double amplitude_ratio);

// Indices at which the signal crosses zero going up (x[i-1] < 0 <= x[i]).
std::vector<std::size_t> rising_zero_crossings(std::span<const float> x);

// Mean spacing of rising zero crossings in samples, interpolated between
// samples (0 when fewer than two crossings).
double period_estimate(std::span<const float> x);

// Sum of squares over [start, start + length), clipped to the signal.
double windowed_energy(std::span<const float> x, std::size_t start, std::size_t length);

// Root mean square over the whole span.
double rms(std::span<const float> x);

// Largest absolute sample.
float peak(std::span<const float> x);

// Largest absolute difference between neighbouring samples: where a signal
// jumps (a click) rather than swings.
float largest_step(std::span<const float> x);

// Mean of the samples (DC level).
double mean(std::span<const float> x);

bool all_finite(std::span<const float> x);

// True when the value is a subnormal float (not zero, below the normal range).
bool is_subnormal(float v);

// The part of `x` above `cutoff`: an eighth-order Butterworth high-pass (48 dB
// an octave), run in double precision. What a click leaves above a low tone.
std::vector<float> high_passed(std::span<const float> x, double cutoff, double sample_rate);

// Frames of a sine at `freq` with amplitude `amp`.
std::vector<float> sine(double freq, double sample_rate, std::size_t frames, float amp = 1.f);

// A random source that every test seeds explicitly, so runs repeat exactly.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
    int uniform_int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

}  // namespace varek::test
