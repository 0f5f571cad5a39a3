#include "dsp/fdn_reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dsp/float4.h"
#include "dsp/flush.h"
#include "dsp/poly_sine.h"
#include "dsp/reverb_damping.h"
#include "dsp/silence.h"

namespace varek {

namespace {

constexpr float REFERENCE_RATE = 44100.f;
constexpr float LINE_SAMPLES = 4000.f;  // at the reference rate, ~91 ms
// Line lengths at the reference rate; pinch morphs from the prime-ish set A
// to the more regular set B.
constexpr std::array<float, 8> DELAYS_A = {1087, 1153, 1229, 1297, 1381, 1453, 1523, 1601};
constexpr std::array<float, 8> DELAYS_B = {1000, 1333, 1500, 1777, 2000, 2333, 2666, 3000};
constexpr std::array<float, 4> DIFFUSER_SAMPLES = {113, 199, 283, 401};
constexpr std::array<float, 8> LFO_HZ = {0.11f, 0.13f, 0.17f, 0.19f, 0.23f, 0.29f, 0.31f, 0.37f};
constexpr float GLIDE = 0.02f;  // per-sample approach of a delay to its target
constexpr float HADAMARD_SCALE = 0.3535534f;  // 1 / sqrt(8)
constexpr float FROZEN_GAIN = 0.9995f;

}  // namespace

void FdnReverb::ModulatedLine::build(std::size_t length) {
    buffer.assign(length, 0.f);
    write = 0;
    max_delay = static_cast<float>(length - 1);
    current = target = max_delay / 2.f;
}

// Linear interpolation `current` samples behind the write index.
inline float FdnReverb::ModulatedLine::read() const {
    const std::size_t n = buffer.size();
    float pos = static_cast<float>(write) - current;
    if (pos < 0.f) pos += static_cast<float>(n);
    if (!(pos >= 0.f)) pos = 0.f;  // a delay that is not a number
    // pos lies in [0, n]: truncation is floor, and one subtraction wraps it.
    const auto whole = static_cast<std::size_t>(pos);
    const float f = pos - static_cast<float>(whole);
    const std::size_t i = whole >= n ? whole - n : whole;
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    return (1.f - f) * buffer[i] + f * buffer[j];
}

void FdnReverb::ModulatedLine::advance(float written) {
    buffer[write] = flush(written);
    if (++write >= buffer.size()) write = 0;
    current += (target - current) * GLIDE;
}

namespace {

// Any thread. Whether a stored value is anything but +0 (flush never stores
// -0).
inline bool stored_nonzero(const std::vector<float>& buffer, std::size_t index_after) {
    return buffer[index_after == 0 ? buffer.size() - 1 : index_after - 1] != 0.f;
}

// Mixes the lines through the 8 x 8 Hadamard matrix in Sylvester order
// (entry (k, j) negative when k AND j has an odd number of bits): three
// rounds of butterflies instead of 64 multiplies. Scaled by 1 / sqrt(8) it
// is orthogonal, so the loop loses energy only through g and damping.
inline void hadamard(std::array<float, 8>& v) {
    for (std::size_t half = 1; half < 8; half *= 2)
        for (std::size_t start = 0; start < 8; start += 2 * half)
            for (std::size_t i = start; i < start + half; ++i) {
                const float a = v[i];
                const float b = v[i + half];
                v[i] = a + b;
                v[i + half] = a - b;
            }
}

}  // namespace

// Schroeder allpass: v = x + g e goes into the line, the output is e - g v.
// Written as e (1 - g^2) - g x it has unit gain at every frequency, so the
// squeeze (which sets g up to 0.85) changes the diffusion, not the level.
float FdnReverb::Diffuser::process(float x) {
    const float e = line.read();
    line.advance(x + coeff * e);
    return e * (1.f - coeff * coeff) - coeff * x;
}

void FdnReverb::set_sample_rate(float rate) {
    if (std::fabs(rate - sample_rate_) <= 1.f && !lines_[0].buffer.empty()) return;
    sample_rate_ = rate;
    const float scale = rate / REFERENCE_RATE;
    for (auto& line : lines_) line.build(static_cast<std::size_t>(std::max(0.f, std::floor(LINE_SAMPLES * scale))) + 1);
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        diffusers_[k].line.build(static_cast<std::size_t>(std::max(0.f, std::floor(2.f * DIFFUSER_SAMPLES[k] * scale))) + 1);
        diffusers_[k].coeff = 0.5f;
    }
    lowpass_.fill(0.f);
    damping_coeff_ = 0.5f;
    for (std::size_t k = 0; k < LINES; ++k) {
        const float start = static_cast<float>(channel_index_) / 4.f + static_cast<float>(k) / 8.f;
        lfo_phase_[k] = start - std::floor(start);
        lfo_increment_[k] = LFO_HZ[k] / rate;
    }
    size_ = 50.f;
    decay_ = 50.f;
    damp_ = 30.f;
    pinch_ = 0.f;
    squeeze_ = 30.f;
    tail_level_ = 0.f;
    freeze_ = false;
    zero_run_ = std::numeric_limits<std::size_t>::max();
    update_delays();
    update_diffusers();
}

void FdnReverb::reset() {
    for (auto& line : lines_) {
        std::fill(line.buffer.begin(), line.buffer.end(), 0.f);
        line.write = 0;
    }
    for (auto& diffuser : diffusers_) {
        std::fill(diffuser.line.buffer.begin(), diffuser.line.buffer.end(), 0.f);
        diffuser.line.write = 0;
    }
    lowpass_.fill(0.f);
    tail_level_ = 0.f;
    zero_run_ = std::numeric_limits<std::size_t>::max();
}

void FdnReverb::set_params(float size, float decay, float damp, float pinch, float squeeze, bool freeze) {
    decay_ = decay;
    squeeze_ = squeeze;
    freeze_ = freeze;
    damp_ = damp;
    damping_coeff_ = reverb_damping_coeff(damp, sample_rate_);
    const bool moved = std::fabs(size - size_) > 0.1f || std::fabs(pinch - pinch_) > 0.1f;
    size_ = size;
    pinch_ = pinch;
    if (moved) update_delays();
    update_diffusers();
}

void FdnReverb::update_delays() {
    const float scale = sample_rate_ / REFERENCE_RATE;
    const float m = 0.3f + 1.2f * size_ / 100.f;
    for (std::size_t k = 0; k < LINES; ++k) {
        base_delay_[k] = m * scale * (DELAYS_A[k] + pinch_ / 100.f * (DELAYS_B[k] - DELAYS_A[k]));
        lines_[k].target = std::clamp(base_delay_[k], 1.f, std::max(1.f, lines_[k].max_delay));
    }
}

void FdnReverb::update_diffusers() {
    const float scale = sample_rate_ / REFERENCE_RATE;
    const float s = squeeze_ / 100.f;
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        auto& d = diffusers_[k];
        d.coeff = 0.3f + 0.55f * s;
        d.line.target = std::clamp((1.f - 0.5f * s) * scale * DIFFUSER_SAMPLES[k], 1.f, std::max(1.f, d.line.max_delay));
    }
}

float FdnReverb::process(float x) {
    if (lines_[0].buffer.empty()) return 0.f;
    for (std::size_t k = 0; k < LINES; ++k) {
        lfo_phase_[k] += lfo_increment_[k];
        if (lfo_phase_[k] >= 1.f) lfo_phase_[k] -= 1.f;
        // Half a sample of wobble keeps the modes from ringing metallic.
        lines_[k].target = std::clamp(base_delay_[k] + 0.5f * poly_sine(lfo_phase_[k]), 1.f,
                                      std::max(1.f, lines_[k].max_delay));
    }

    float diffused = freeze_ ? 0.f : x;
    for (auto& diffuser : diffusers_) diffused = diffuser.process(diffused);
    const float d = diffused * 0.25f;

    std::array<float, LINES> y;
    float sum = 0.f;
    for (std::size_t k = 0; k < LINES; ++k) {
        y[k] = lines_[k].read();
        sum += y[k];
    }

    std::array<float, LINES> mixed = y;
    hadamard(mixed);

    const float g = freeze_ ? FROZEN_GAIN : 0.5f + 0.47f * decay_ / 100.f;
    const float c = damping_coeff_;
    for (std::size_t k = 0; k < LINES; ++k) {
        lowpass_[k] = flush(g * HADAMARD_SCALE * mixed[k] * (1.f - c) + c * lowpass_[k]);
        lines_[k].advance(d + lowpass_[k]);
    }

    const float out = 0.6f * sum;
    tail_level_ = flush(0.9995f * tail_level_ + 0.0005f * std::fabs(out));

    bool wrote = false;
    for (const auto& diffuser : diffusers_) wrote = wrote || stored_nonzero(diffuser.line.buffer, diffuser.line.write);
    for (const auto& line : lines_) wrote = wrote || stored_nonzero(line.buffer, line.write);
    zero_run_ = wrote ? 0 : zero_run_ + (zero_run_ < std::numeric_limits<std::size_t>::max());
    return out;
}

void FdnReverb::process_block(float* samples, std::size_t count, float send) {
    std::array<float, CHUNK> input, out;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        for (std::size_t n = 0; n < m; ++n) input[n] = send * samples[n];
        process_chunk(input.data(), out.data(), m);
        for (std::size_t n = 0; n < m; ++n) samples[n] += out[n];
        samples += m;
        count -= m;
    }
}

void FdnReverb::process_block_silent(float* samples, std::size_t count) {
    std::array<float, CHUNK> out;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        process_chunk(nullptr, out.data(), m);
        for (std::size_t n = 0; n < m; ++n) samples[n] += out[n];
        samples += m;
        count -= m;
    }
}

void FdnReverb::process_chunk(const float* input, float* out, std::size_t count) {
    if (lines_[0].buffer.empty()) {
        std::fill(out, out + count, 0.f);
        return;
    }
    // Phases stay in [0, 1) (they start there and every increment is
    // below 1), which the chunk's vector form of the sine relies on;
    // anything else runs sample by sample.
    bool phases_in_range = true;
    for (std::size_t k = 0; k < LINES; ++k)
        phases_in_range &= lfo_phase_[k] >= 0.f && lfo_phase_[k] < 1.f && lfo_increment_[k] >= 0.f &&
                           lfo_increment_[k] < 1.f;
    if (!phases_in_range) {
        for (std::size_t n = 0; n < count; ++n) out[n] = process(input != nullptr ? input[n] : 0.f);
        return;
    }

    // 1. Each line's modulated target and the glide of its delay: the delay
    // every read of the chunk uses (the read comes before the glide).
    std::array<std::array<float, CHUNK>, LINES> delay;
    for (std::size_t h = 0; h < LINES; h += 4) {
        Float4 phase = load4(&lfo_phase_[h]);
        const Float4 increment = load4(&lfo_increment_[h]);
        const Float4 base = load4(&base_delay_[h]);
        Float4 top, current, target;
        for (std::size_t k = 0; k < 4; ++k) {
            top[k] = std::max(1.f, lines_[h + k].max_delay);
            current[k] = lines_[h + k].current;
            target[k] = lines_[h + k].target;
        }
        for (std::size_t n = 0; n < count; ++n) {
            const Float4 p = phase + increment;
            phase = p >= 1.f ? p - 1.f : p;
            // poly_sine of a phase in [0, 1).
            const Float4 u = phase > 0.5f ? phase - 1.f : phase;
            const Float4 m = 2.f * u;
            const Float4 m2 = m * m;
            const Float4 sine = m * (3.140625f - m2 * (5.165242f - m2 * (2.546385f - 0.530466f * m2)));
            // std::clamp(v, 1, top).
            const Float4 v = base + 0.5f * sine;
            target = v < 1.f ? splat4(1.f) : (top < v ? top : v);
            for (std::size_t k = 0; k < 4; ++k) delay[h + k][n] = current[k];
            current += (target - current) * GLIDE;
        }
        store4(&lfo_phase_[h], phase);
        for (std::size_t k = 0; k < 4; ++k) {
            lines_[h + k].current = current[k];
            lines_[h + k].target = target[k];
        }
    }

    const float g = freeze_ ? FROZEN_GAIN : 0.5f + 0.47f * decay_ / 100.f;
    const float c = damping_coeff_;
    const bool silent_input = freeze_ || input == nullptr || all_zero(input, count);

    // 2. A tank of zeros fed silence stays zeros and says nothing: only the
    // delays move (the diffusers' glides and every write position).
    std::size_t longest = lines_[0].buffer.size();
    bool finite = std::isfinite(g) && std::isfinite(c);
    for (const auto& diffuser : diffusers_) {
        longest = std::max(longest, diffuser.line.buffer.size());
        finite = finite && std::isfinite(diffuser.coeff);
    }
    if (silent_input && finite && zero_run_ >= longest && all_zero(lowpass_.data(), LINES)) {
        for (auto& diffuser : diffusers_) {
            auto& line = diffuser.line;
            for (std::size_t n = 0; n < count; ++n) line.current += (line.target - line.current) * GLIDE;
            line.write = (line.write + count) % line.buffer.size();
        }
        for (auto& line : lines_) line.write = (line.write + count) % line.buffer.size();
        std::fill(out, out + count, 0.f);
        if (tail_level_ != 0.f)
            for (std::size_t n = 0; n < count; ++n) tail_level_ = flush(0.9995f * tail_level_ + 0.0005f * std::fabs(0.f));
        zero_run_ += std::min(count, std::numeric_limits<std::size_t>::max() - zero_run_);
        return;
    }

    // 3. The diffusers, one after the other over the chunk.
    std::array<float, CHUNK> diffused;
    for (std::size_t n = 0; n < count; ++n) diffused[n] = silent_input ? 0.f : input[n];
    bool wrote = false;
    for (auto& diffuser : diffusers_) {
        auto& line = diffuser.line;
        const float coeff = diffuser.coeff;
        for (std::size_t n = 0; n < count; ++n) {
            const float x = diffused[n];
            const float e = line.read();
            line.advance(x + coeff * e);
            wrote = wrote || stored_nonzero(line.buffer, line.write);
            diffused[n] = e * (1.f - coeff * coeff) - coeff * x;
        }
    }
    std::array<float, CHUNK> d;
    for (std::size_t n = 0; n < count; ++n) d[n] = diffused[n] * 0.25f;

    // 4. Every line's reads of the chunk, taken before any write: the same
    // values as sample by sample unless a read falls on a cell the chunk
    // writes first.
    std::array<std::array<float, CHUNK>, LINES> y;
    bool overlap = false;
    for (std::size_t k = 0; k < LINES; ++k) {
        const auto& line = lines_[k];
        const float* buffer = line.buffer.data();
        const std::size_t size = line.buffer.size();
        const std::size_t start = line.write;
        std::size_t n = 0;
        if (size > CHUNK && size < (std::size_t(1) << 24)) {
            // Four samples at a time; a line longer than a chunk wraps its
            // write position at most once in it.
            const Int4 size4 = splat4i(std::int32_t(size));
            const Float4 size_f = to_float4(size4);
            const Int4 start4 = splat4i(std::int32_t(start));
            Int4 early = splat4i(0);
            for (; n + 4 <= count; n += 4) {
                const Int4 at = Int4{0, 1, 2, 3} + std::int32_t(n);
                Int4 write = start4 + at;
                write = write >= size4 ? write - size4 : write;
                Float4 pos = to_float4(write) - load4(&delay[k][n]);
                pos = pos < 0.f ? pos + size_f : pos;
                pos = pos >= 0.f ? pos : splat4(0.f);
                const Int4 whole = truncate4(pos);
                const Float4 f = pos - to_float4(whole);
                const Int4 i = whole >= size4 ? whole - size4 : whole;
                const Int4 j = i + 1 == size4 ? splat4i(0) : i + 1;
                const Int4 after_i = i >= start4 ? i - start4 : i + size4 - start4;
                const Int4 after_j = j >= start4 ? j - start4 : j + size4 - start4;
                early |= (after_i < at) | (after_j < at);
                const Float4 a{buffer[i[0]], buffer[i[1]], buffer[i[2]], buffer[i[3]]};
                const Float4 b{buffer[j[0]], buffer[j[1]], buffer[j[2]], buffer[j[3]]};
                store4(&y[k][n], (1.f - f) * a + f * b);
            }
            overlap = overlap || (early[0] | early[1] | early[2] | early[3]) != 0;
        }
        std::size_t write = (start + n) % size;
        for (; n < count; ++n) {
            float pos = static_cast<float>(write) - delay[k][n];
            if (pos < 0.f) pos += static_cast<float>(size);
            if (!(pos >= 0.f)) pos = 0.f;
            const auto whole = static_cast<std::size_t>(pos);
            const float f = pos - static_cast<float>(whole);
            const std::size_t i = whole >= size ? whole - size : whole;
            const std::size_t j = i + 1 == size ? 0 : i + 1;
            const std::size_t after_i = i >= start ? i - start : i + size - start;
            const std::size_t after_j = j >= start ? j - start : j + size - start;
            overlap = overlap || after_i < n || after_j < n;
            y[k][n] = (1.f - f) * buffer[i] + f * buffer[j];
            if (++write >= size) write = 0;
        }
    }

    if (overlap) {
        // Sample by sample, as process() does.
        std::array<float, LINES> glided;
        for (std::size_t k = 0; k < LINES; ++k) glided[k] = lines_[k].current;
        for (std::size_t n = 0; n < count; ++n) {
            std::array<float, LINES> mixed;
            float sum = 0.f;
            for (std::size_t k = 0; k < LINES; ++k) {
                lines_[k].current = delay[k][n];
                mixed[k] = lines_[k].read();
                sum += mixed[k];
            }
            hadamard(mixed);
            for (std::size_t k = 0; k < LINES; ++k) {
                auto& line = lines_[k];
                lowpass_[k] = flush(g * HADAMARD_SCALE * mixed[k] * (1.f - c) + c * lowpass_[k]);
                line.buffer[line.write] = flush(d[n] + lowpass_[k]);
                wrote = wrote || line.buffer[line.write] != 0.f;
                if (++line.write >= line.buffer.size()) line.write = 0;
            }
            out[n] = 0.6f * sum;
        }
        for (std::size_t k = 0; k < LINES; ++k) lines_[k].current = glided[k];
    } else {
        std::array<float, CHUNK> sum{};
        for (std::size_t k = 0; k < LINES; ++k)
            for (std::size_t n = 0; n < count; ++n) sum[n] += y[k][n];
        // The butterflies of hadamard() on whole rows.
        for (std::size_t half = 1; half < LINES; half *= 2)
            for (std::size_t first = 0; first < LINES; first += 2 * half)
                for (std::size_t k = first; k < first + half; ++k)
                    for (std::size_t n = 0; n < count; ++n) {
                        const float a = y[k][n];
                        const float b = y[k + half][n];
                        y[k][n] = a + b;
                        y[k + half][n] = a - b;
                    }
        const float gain = g * HADAMARD_SCALE;
        const float pass = 1.f - c;
        for (auto& row : y)
            for (std::size_t n = 0; n < count; ++n) row[n] = gain * row[n] * pass;
        std::array<float, LINES> lowpass = lowpass_;
        for (std::size_t n = 0; n < count; ++n)
            for (std::size_t k = 0; k < LINES; ++k) {
                lowpass[k] = flush(y[k][n] + c * lowpass[k]);
                y[k][n] = lowpass[k];
            }
        lowpass_ = lowpass;
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < LINES; ++k) {
            auto& line = lines_[k];
            const std::size_t size = line.buffer.size();
            std::size_t n = 0;
            while (n < count) {
                const std::size_t run = std::min(count - n, size - line.write);
                float* to = line.buffer.data() + line.write;
                for (std::size_t r = 0; r < run; ++r) {
                    const float v = flush(d[n + r] + y[k][n + r]);
                    to[r] = v;
                    std::uint32_t b;
                    std::memcpy(&b, &v, sizeof b);
                    bits |= b;
                }
                n += run;
                line.write += run;
                if (line.write >= size) line.write = 0;
            }
        }
        wrote = wrote || bits != 0;
        for (std::size_t n = 0; n < count; ++n) out[n] = 0.6f * sum[n];
    }

    for (std::size_t n = 0; n < count; ++n) tail_level_ = flush(0.9995f * tail_level_ + 0.0005f * std::fabs(out[n]));
    zero_run_ = wrote ? 0 : zero_run_ + std::min(count, std::numeric_limits<std::size_t>::max() - zero_run_);
}

}  // namespace varek
