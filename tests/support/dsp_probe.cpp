/*
 * Measures float signals offline, all arithmetic in double: a Goertzel filter for the level at one
 * frequency, a zero-crossing period estimate, energy, RMS, peak, largest step and mean, finiteness
 * and subnormal checks, an eighth-order high-pass and a sine generator. Each function is pure over
 * the span it is given; the numeric measures return 0 for empty input instead of dividing by zero.
 */
#include "support/dsp_probe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varek::test {

double goertzel_amplitude(std::span<const float> x, double freq, double sample_rate, bool hann) {
    const std::size_t n = x.size();
    if (n == 0) return 0.0;
    // Target frequency in radians per sample; 1000 Hz at 48000 Hz gives about 0.1309.
    const double w = 2.0 * std::numbers::pi * freq / sample_rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0, window_sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Hann weight over i/n; window_sum divides the result later, so a windowed sine still
        // reads its own amplitude.
        const double win = hann ? 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n)) : 1.0;
        window_sum += win;
        const double s0 = double(x[i]) * win + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Real and imaginary parts of the bin at w, up to a phase factor that the magnitude below does
    // not need.
    const double re = s1 - s2 * std::cos(w);
    const double im = s2 * std::sin(w);
    // Doubling turns the one-sided magnitude into amplitude: a unit sine over whole periods,
    // unwindowed, gives magnitude n/2 and window_sum n, so 2·(n/2)/n = 1.
    return 2.0 * std::sqrt(re * re + im * im) / window_sum;
}

double to_db(double amplitude_ratio) {
    // Non-positive ratios map to -400 rather than minus infinity or NaN, so test comparisons stay
    // finite.
    return amplitude_ratio > 0.0 ? 20.0 * std::log10(amplitude_ratio) : -400.0;
}

std::vector<std::size_t> rising_zero_crossings(std::span<const float> x) {
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.f && x[i] >= 0.f) out.push_back(i);
    }
    return out;
}

double period_estimate(std::span<const float> x) {
    // Crossing instants are interpolated between the two samples around them,
    // so the estimate is not limited to whole samples.
    const auto z = rising_zero_crossings(x);
    if (z.size() < 2) return 0.0;
    auto instant = [&](std::size_t i) {
        const double a = x[i - 1], b = x[i];
        // Linear interpolation of the zero between a < 0 and b >= 0: a = -0.5 at i-1 and b = 0.5
        // at i put the crossing at i-0.5.
        return double(i - 1) + (b == a ? 0.0 : -a / (b - a));
    };
    // Averaged from the first crossing to the last: three crossings at 10.2, 60.2 and 110.2 give
    // (110.2 - 10.2) / 2 = 50.
    return (instant(z.back()) - instant(z.front())) / double(z.size() - 1);
}

double windowed_energy(std::span<const float> x, std::size_t start, std::size_t length) {
    double e = 0.0;
    // Clipping the end to the signal keeps a window that runs past it in range; a start past the
    // end sums nothing.
    const std::size_t end = std::min(x.size(), start + length);
    for (std::size_t i = start; i < end; ++i) e += double(x[i]) * double(x[i]);
    return e;
}

double rms(std::span<const float> x) {
    return x.empty() ? 0.0 : std::sqrt(windowed_energy(x, 0, x.size()) / double(x.size()));
}

float peak(std::span<const float> x) {
    float p = 0.f;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

float largest_step(std::span<const float> x) {
    float step = 0.f;
    for (std::size_t i = 1; i < x.size(); ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

double mean(std::span<const float> x) {
    if (x.empty()) return 0.0;
    double s = 0.0;
    for (float v : x) s += v;
    return s / double(x.size());
}

bool all_finite(std::span<const float> x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

bool is_subnormal(float v) {
    return std::fpclassify(v) == FP_SUBNORMAL;
}

std::vector<float> high_passed(std::span<const float> x, double cutoff, double sample_rate) {
    // Four cookbook high-pass sections with the Butterworth Qs of the eighth
    // order.
    struct Section {
        double b0, b1, b2, a1, a2, x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    std::vector<Section> sections;
    const double w0 = 2.0 * std::numbers::pi * cutoff / sample_rate;
    for (const double q : {0.50979558, 0.60134489, 0.89997622, 2.56291545}) {
        const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q), a0 = 1.0 + alpha;
        // Cookbook high-pass coefficients divided by a0, so the recurrence below subtracts a1 and
        // a2 with no further scaling.
        sections.push_back(
            {(1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0});
    }
    std::vector<float> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        double v = x[i];
        for (Section& s : sections) {
            const double y = s.b0 * v + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
            // Each section keeps its own last two inputs and outputs across samples; v passes from
            // one section to the next in series.
            s.x2 = s.x1, s.x1 = v, s.y2 = s.y1, s.y1 = y;
            v = y;
        }
        out[i] = float(v);
    }
    return out;
}

std::vector<float> sine(double freq, double sample_rate, std::size_t frames, float amp) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // Phase comes from i directly, so long buffers gain no accumulated phase error.
        out[i] = amp * float(std::sin(2.0 * std::numbers::pi * freq * double(i) / sample_rate));
    }
    return out;
}

}  // namespace varek::test
