#include "dsp/fdn_reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "dsp/float4.h"
#include "dsp/flush.h"
#include "dsp/lanes.h"
#include "dsp/poly_sine.h"
#include "dsp/reverb_damping.h"
#include "dsp/ring_index.h"
#include "dsp/silence.h"
#include "dsp/vector_width.h"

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
constexpr float HADAMARD_SCALE = 0.3535534f;  // 1 / sqrt(8)
constexpr float FROZEN_GAIN = 0.9995f;

}  // namespace

void FdnReverb::ModulatedLine::build(std::size_t cells) {
    length = cells;
    if (!buffer.empty()) buffer.assign_silent(length);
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
    current += (target - current) * FDN_GLIDE;
}

namespace {

// Any thread. Whether a stored value is anything but +0 (flush never stores
// -0).
inline bool stored_nonzero(const LineBuffer& buffer, std::size_t index_after) {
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

// Linear reads of a chunk from `buffer`: read n lies delay[n] samples
// behind write position start + n, the arithmetic of ModulatedLine::read.
// All are taken before any of the chunk's writes; true when one falls on a
// cell the chunk writes before it (then it is not what sample by sample
// would read, and `y` must be thrown away). W samples at a time in lanes,
// inlined into each width's form of the chunk.
template <std::size_t W>
[[gnu::always_inline]] inline bool read_chunk(const LineBuffer& line, std::size_t start, const float* delay,
                                              std::size_t count, float* y) {
    using F = FloatN<W>;
    using I = IntN<W>;
    const float* buffer = line.data();
    const std::size_t size = line.size();
    bool overlap = false;
    std::size_t n = 0;
    if (size > count && size < (std::size_t(1) << 24)) {
        // A read more than a sample and a margin behind its own write
        // position lies behind the chunk's first write, so none can fall on
        // a cell the chunk writes (and a delay that is not a number fails
        // the test).
        // At most eight lanes: sixteen-lane comparisons give masks that
        // AVX-512F alone turns into lanes only one by one.
        constexpr std::size_t V = W > 8 ? 8 : W;
        const float nearest = float(count) + 2.f, farthest = float(size) - 1.f;
        IntN<V> within = splat_int_lanes<V>(-1);
        std::size_t k = 0;
        for (; k + V <= count; k += V) {
            const FloatN<V> d = load_lanes<V>(&delay[k]);
            within &= (d >= nearest) & (d <= farthest);
        }
        bool far_behind = all_lanes<V>(within);
        for (; k < count; ++k) far_behind = far_behind && delay[k] >= nearest && delay[k] <= farthest;
        // W samples at a time; a line longer than a chunk wraps its write
        // position at most once in it.
        const I size_i = splat_int_lanes<W>(std::int32_t(size));
        const F size_f = to_float_lanes<W>(size_i);
        const I start_i = splat_int_lanes<W>(std::int32_t(start));
        const I step = lane_numbers<W>();
        const I zero_i = splat_int_lanes<W>(0);
        I early = zero_i;
        const auto run = [&](auto check_overlap) __attribute__((always_inline)) {
            for (; n + W <= count; n += W) {
                const I at = step + std::int32_t(n);
                I write = start_i + at;
                write = write >= size_i ? write - size_i : write;
                F pos = to_float_lanes<W>(write) - load_lanes<W>(&delay[n]);
                pos = pos < 0.f ? pos + size_f : pos;
                pos = pos >= 0.f ? pos : F{};
                const I whole = truncate_lanes<W>(pos);
                const F f = pos - to_float_lanes<W>(whole);
                const I i = whole >= size_i ? whole - size_i : whole;
                const I j = i + 1 == size_i ? zero_i : i + 1;
                if constexpr (decltype(check_overlap)::value) {
                    const I after_i = i >= start_i ? i - start_i : i + size_i - start_i;
                    const I after_j = j >= start_i ? j - start_i : j + size_i - start_i;
                    // after < at as the sign of after - at (both far below
                    // 2^31): sixteen-lane comparisons would give masks that
                    // AVX-512F alone turns into lanes only one by one.
                    early |= (after_i - at) | (after_j - at);
                }
                // The delay barely moves within a chunk: the reads mostly
                // take neighbouring cells, which two loads fetch at once.
                F a, b;
                const std::int32_t first = i[0];
                if (all_lanes<W>(i == step + first) && std::size_t(first) + W < size) {
                    a = load_lanes<W>(buffer + first);
                    b = load_lanes<W>(buffer + first + 1);
                } else {
                    for (std::size_t lane = 0; lane < W; ++lane) {
                        a[lane] = buffer[i[lane]];
                        b[lane] = buffer[j[lane]];
                    }
                }
                store_lanes<W>(&y[n], (1.f - f) * a + f * b);
            }
        };
        if (far_behind) {
            run(std::false_type{});
        } else {
            run(std::true_type{});
        }
        overlap = any_lanes<W>(early);
    }
    std::size_t write = (start + n) % size;
    for (; n < count; ++n) {
        float pos = static_cast<float>(write) - delay[n];
        if (pos < 0.f) pos += static_cast<float>(size);
        if (!(pos >= 0.f)) pos = 0.f;
        const auto whole = static_cast<std::size_t>(pos);
        const float f = pos - static_cast<float>(whole);
        const std::size_t i = whole >= size ? whole - size : whole;
        const std::size_t j = i + 1 == size ? 0 : i + 1;
        const std::size_t after_i = i >= start ? i - start : i + size - start;
        const std::size_t after_j = j >= start ? j - start : j + size - start;
        overlap = overlap || after_i < n || after_j < n;
        y[n] = (1.f - f) * buffer[i] + f * buffer[j];
        if (++write >= size) write = 0;
    }
    return overlap;
}

// Any thread. Copies `count` values into the ring `line` from `write` on
// (wrapping) and moves `write` past them; the values' bits ORed together.
// W values at a time in lanes, inlined into each width's form of the chunk.
template <std::size_t W>
[[gnu::always_inline]] inline std::uint32_t write_chunk(LineBuffer& line, std::size_t& write,
                                                        const float* values, std::size_t count) {
    IntN<W> lanes{};
    std::uint32_t bits = 0;
    const std::size_t size = line.size();
    std::size_t n = 0;
    while (n < count) {
        const std::size_t run = std::min(count - n, size - write);
        float* to = line.data() + write;
        const float* from = values + n;
        std::size_t r = 0;
        for (; r + W <= run; r += W) {
            const FloatN<W> v = load_lanes<W>(from + r);
            store_lanes<W>(to + r, v);
            IntN<W> b;
            std::memcpy(&b, &v, sizeof b);
            lanes |= b;
        }
        for (; r < run; ++r) {
            const float v = from[r];
            to[r] = v;
            std::uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            bits |= b;
        }
        n += run;
        write += run;
        if (write >= size) write = 0;
    }
    return bits | std::uint32_t(any_lanes<W>(lanes != 0));
}

}  // namespace

bool FdnReverb::rests_on(const float* input, std::size_t count) const {
    // Still writing sound (the usual case while it rings) fails first.
    if (lines_[0].buffer.empty() || zero_run_ < longest_buffer_ || !phases_in_range()) return false;
    const float g = freeze_ ? FROZEN_GAIN : 0.5f + 0.47f * decay_ / 100.f;
    const float c = damping_coeff_;
    const bool silent_input = freeze_ || input == nullptr || all_zero(input, count);
    bool finite = std::isfinite(g) && std::isfinite(c);
    for (const auto& diffuser : diffusers_) finite = finite && std::isfinite(diffuser.coeff);
    return silent_input && finite && all_zero(lowpass_.data(), LINES);
}

bool FdnReverb::phases_in_range() const {
    bool in_range = true;
    for (std::size_t k = 0; k < LINES; ++k)
        in_range &= lfo_phase_[k] >= 0.f && lfo_phase_[k] < 1.f && lfo_increment_[k] >= 0.f &&
                    lfo_increment_[k] < 1.f;
    return in_range;
}

FdnLineModulation FdnReverb::line_modulation() const {
    FdnLineModulation m;
    for (std::size_t k = 0; k < LINES; ++k) {
        m.phase[k] = lfo_phase_[k];
        m.increment[k] = lfo_increment_[k];
        m.base[k] = base_delay_[k];
        m.top[k] = std::max(1.f, lines_[k].max_delay);
        m.current[k] = lines_[k].current;
        m.target[k] = lines_[k].target;
    }
    return m;
}

void FdnReverb::keep_line_modulation(const FdnLineModulation& stepped) {
    for (std::size_t k = 0; k < LINES; ++k) {
        lfo_phase_[k] = stepped.phase[k];
        lines_[k].current = stepped.current[k];
        lines_[k].target = stepped.target[k];
    }
}

void FdnReverb::pass_at_rest(const FdnLineModulation& stepped, float* out, std::size_t count) {
    keep_line_modulation(stepped);
    Float4 current, target;
    for (std::size_t k = 0; k < 4; ++k) {
        current[k] = diffusers_[k].line.current;
        target[k] = diffusers_[k].line.target;
    }
    const Float4 next = current + (target - current) * FDN_GLIDE;
    if (!all4(next == current))
        for (std::size_t n = 0; n < count; ++n) current += (target - current) * FDN_GLIDE;
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        auto& line = diffusers_[k].line;
        line.current = current[k];
        line.write = ring_advance(line.write, count, line.buffer.size());
    }
    for (auto& line : lines_) line.write = ring_advance(line.write, count, line.buffer.size());
    std::fill(out, out + count, 0.f);
    if (tail_level_ != 0.f)
        for (std::size_t n = 0; n < count; ++n)
            tail_level_ = flush(0.9995f * tail_level_ + 0.0005f * std::fabs(0.f));
    zero_run_ += std::min(count, std::numeric_limits<std::size_t>::max() - zero_run_);
}

bool FdnReverb::feed_passes_over(const float* samples, std::size_t count, float send) {
    // A blocker at rest fed zeros gives +0 throughout and stays at rest (only
    // its last input, a zero of either sign, is kept).
    if (input_dc_.at_rest() && std::isfinite(input_dc_.r) && std::isfinite(send) &&
        all_zero(samples, count)) {
        input_dc_.x_prev = send * samples[count - 1];
        return true;
    }
    return false;
}

const float* FdnReverb::run_feed(const float* samples, std::size_t count, float send, float* input) {
    // A copy stays in registers: the stores into `input` might alias the
    // member's memories.
    DcBlocker dc = input_dc_;
    for (std::size_t n = 0; n < count; ++n) input[n] = dc.process(send * samples[n]);
    input_dc_ = dc;
    return input;
}

const float* FdnReverb::feed(const float* samples, std::size_t count, float send, float* input) {
    return feed_passes_over(samples, count, send) ? nullptr : run_feed(samples, count, send, input);
}

// Schroeder allpass: v = x + g e goes into the line, the output is e - g v.
// Written as e (1 - g^2) - g x it has unit gain at every frequency, so the
// squeeze (which sets g up to 0.85) changes the diffusion, not the level.
float FdnReverb::Diffuser::process(float x) {
    const float e = line.read();
    line.advance(x + coeff * e);
    return e * (1.f - coeff * coeff) - coeff * x;
}

void FdnReverb::allocate_memory() {
    if (has_memory()) return;
    for (auto& line : lines_) line.buffer.assign_silent(line.length);
    for (auto& diffuser : diffusers_) diffuser.line.buffer.assign_silent(diffuser.line.length);
}

void FdnReverb::set_sample_rate(float rate) {
    if (std::fabs(rate - sample_rate_) <= 1.f && lines_[0].length != 0) return;
    sample_rate_ = rate;
    const float scale = rate / REFERENCE_RATE;
    for (auto& line : lines_)
        line.build(static_cast<std::size_t>(std::max(0.f, std::floor(LINE_SAMPLES * scale))) + 1);
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        diffusers_[k].line.build(
            static_cast<std::size_t>(std::max(0.f, std::floor(2.f * DIFFUSER_SAMPLES[k] * scale))) + 1);
        diffusers_[k].coeff = 0.5f;
    }
    lowpass_.fill(0.f);
    damping_coeff_ = 0.5f;
    input_dc_.set_sample_rate(rate, TAIL_FEED_DC_POLE);
    input_dc_.reset();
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
    longest_buffer_ = lines_[0].length;
    for (const auto& diffuser : diffusers_) longest_buffer_ = std::max(longest_buffer_, diffuser.line.length);
    update_delays();
    update_diffusers();
}

double FdnReverb::tail_seconds(float size, float decay, float pinch) {
    const double g = 0.5 + 0.47 * std::clamp(double(decay), 0.0, 100.0) / 100.0;
    const double m = 0.3 + 1.2 * std::clamp(double(size), 0.0, 100.0) / 100.0;
    const double p = std::clamp(double(pinch), -100.0, 100.0) / 100.0;
    double longest = 1.0;
    for (std::size_t k = 0; k < LINES; ++k)
        longest = std::max(longest, m * (DELAYS_A[k] + p * (DELAYS_B[k] - DELAYS_A[k])));
    double smear = 0.0;
    for (const float d : DIFFUSER_SAMPLES) smear += 2.0 * d;
    const double pass = std::min(longest, double(LINE_SAMPLES)) / REFERENCE_RATE;
    return (smear / REFERENCE_RATE) + pass * std::log(1e-3) / std::log(g);
}

void FdnReverb::reset() {
    for (auto& line : lines_) {
        line.buffer.clear();
        line.write = 0;
    }
    for (auto& diffuser : diffusers_) {
        diffuser.line.buffer.clear();
        diffuser.line.write = 0;
    }
    lowpass_.fill(0.f);
    input_dc_.reset();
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
        d.line.target =
            std::clamp((1.f - 0.5f * s) * scale * DIFFUSER_SAMPLES[k], 1.f, std::max(1.f, d.line.max_delay));
    }
}

float FdnReverb::process(float x) {
    if (lines_[0].buffer.empty()) return 0.f;
    x = input_dc_.process(x);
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
    for (const auto& diffuser : diffusers_)
        wrote = wrote || stored_nonzero(diffuser.line.buffer, diffuser.line.write);
    for (const auto& line : lines_) wrote = wrote || stored_nonzero(line.buffer, line.write);
    zero_run_ = wrote ? 0 : zero_run_ + (zero_run_ < std::numeric_limits<std::size_t>::max());
    return out;
}

void FdnReverb::process_block(float* samples, std::size_t count, float send) {
    if (!has_memory()) return;
    std::array<float, CHUNK> input, out;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        process_chunk(feed(samples, m, send, input.data()), out.data(), m);
        for (std::size_t n = 0; n < m; ++n) samples[n] += out[n];
        samples += m;
        count -= m;
    }
}

void FdnReverb::process_block_pair(FdnReverb& left, FdnReverb& right, float* l, float* r, std::size_t count,
                                   float send) {
    if (!left.has_memory() || !right.has_memory()) return;
    std::array<float, CHUNK> input_l, input_r, out_l, out_r;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        const float *fed_l = nullptr, *fed_r = nullptr;
        const bool quiet_l = left.feed_passes_over(l, m, send), quiet_r = right.feed_passes_over(r, m, send);
        if (!quiet_l && !quiet_r) {
            // The two blockers' recursions side by side.
            DcBlocker dc_l = left.input_dc_, dc_r = right.input_dc_;
            for (std::size_t n = 0; n < m; ++n) {
                input_l[n] = dc_l.process(send * l[n]);
                input_r[n] = dc_r.process(send * r[n]);
            }
            left.input_dc_ = dc_l;
            right.input_dc_ = dc_r;
            fed_l = input_l.data();
            fed_r = input_r.data();
        } else {
            if (!quiet_l) fed_l = left.run_feed(l, m, send, input_l.data());
            if (!quiet_r) fed_r = right.run_feed(r, m, send, input_r.data());
        }
        if (left.rests_on(fed_l, m) && right.rests_on(fed_r, m)) {
            FdnLineModulation modulation_l = left.line_modulation(), modulation_r = right.line_modulation();
            step_line_modulation_pair(modulation_l, modulation_r, m);
            left.pass_at_rest(modulation_l, out_l.data(), m);
            right.pass_at_rest(modulation_r, out_r.data(), m);
        } else {
            left.process_chunk(fed_l, out_l.data(), m);
            right.process_chunk(fed_r, out_r.data(), m);
        }
        for (std::size_t n = 0; n < m; ++n) l[n] += out_l[n];
        for (std::size_t n = 0; n < m; ++n) r[n] += out_r[n];
        l += m;
        r += m;
        count -= m;
    }
}

void FdnReverb::process_block_silent(float* samples, std::size_t count) {
    if (!has_memory()) return;
    std::array<float, CHUNK> input, out;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        // The input blocker still settles from the last input it had.
        const bool settling = input_dc_.active();
        if (settling)
            for (std::size_t n = 0; n < m; ++n) input[n] = input_dc_.process(0.f);
        process_chunk(settling ? input.data() : nullptr, out.data(), m);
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
    if (!phases_in_range()) {
        for (std::size_t n = 0; n < count; ++n) out[n] = process(input != nullptr ? input[n] : 0.f);
        return;
    }

    if (rests_on(input, count)) {
        FdnLineModulation modulation = line_modulation();
        step_line_modulation(modulation, count);
        pass_at_rest(modulation, out, count);
        return;
    }
    switch (vector_width()) {
        case VectorWidth::Sixteen:
            return run_chunk_16(*this, input, out, count);
        case VectorWidth::Eight:
            return run_chunk_8(*this, input, out, count);
        case VectorWidth::Four:
            return run_chunk_4(*this, input, out, count);
    }
}

template <std::size_t W>
[[gnu::always_inline]] inline void FdnReverb::run_chunk(const float* input, float* out, std::size_t count) {
    using F = FloatN<W>;
    // 1. The delays every read of the chunk uses (a read comes before its
    // glide): each line's modulated target and the glide of its delay, and
    // the glide of each diffuser's delay.
    FdnRunDelays delay;
    {
        FdnLineModulation modulation = line_modulation();
        step_line_modulation(modulation, count, &delay);
        keep_line_modulation(modulation);
    }
    std::array<std::array<float, CHUNK>, 4> diffuser_delay;
    Float4 diffuser_current, diffuser_target;
    for (std::size_t k = 0; k < 4; ++k) {
        diffuser_current[k] = diffusers_[k].line.current;
        diffuser_target[k] = diffusers_[k].line.target;
    }
    if (all4(diffuser_current + (diffuser_target - diffuser_current) * FDN_GLIDE == diffuser_current)) {
        // Glides that have come as near their targets as they can stay
        // where they are: the same delay for every sample.
        for (std::size_t k = 0; k < 4; ++k)
            std::fill(diffuser_delay[k].begin(), diffuser_delay[k].begin() + count, diffuser_current[k]);
    } else {
        const auto diffuser_step = [&]() __attribute__((always_inline)) {
            const Float4 now = diffuser_current;
            diffuser_current += (diffuser_target - diffuser_current) * FDN_GLIDE;
            return now;
        };
        std::size_t n = 0;
        // Four samples at a time, turned from one vector per sample into
        // one per diffuser.
        for (; n + 4 <= count; n += 4) {
            std::array<Float4, 4> diff;
            for (std::size_t r = 0; r < 4; ++r) diff[r] = diffuser_step();
            transpose4(diff[0], diff[1], diff[2], diff[3]);
            for (std::size_t k = 0; k < 4; ++k) store4(&diffuser_delay[k][n], diff[k]);
        }
        for (; n < count; ++n) {
            const Float4 diff = diffuser_step();
            for (std::size_t k = 0; k < 4; ++k) diffuser_delay[k][n] = diff[k];
        }
    }

    const float g = freeze_ ? FROZEN_GAIN : 0.5f + 0.47f * decay_ / 100.f;
    const float c = damping_coeff_;
    const bool silent_input = freeze_ || input == nullptr || all_zero(input, count);

    // 2. The diffusers, one after the other over the chunk: each one's
    // reads first, then its arithmetic and writes as vector loops. A
    // diffuser short enough to read what the chunk writes runs sample by
    // sample.
    std::array<float, CHUNK> diffused;
    for (std::size_t n = 0; n < count; ++n) diffused[n] = silent_input ? 0.f : input[n];
    bool wrote = false;
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        auto& line = diffusers_[k].line;
        const float coeff = diffusers_[k].coeff;
        std::array<float, CHUNK> e;
        if (!read_chunk<W>(line.buffer, line.write, diffuser_delay[k].data(), count, e.data())) {
            const float keep = 1.f - coeff * coeff;
            std::array<float, CHUNK> written;
            std::size_t n = 0;
            for (; n + W <= count; n += W) {
                const F x = load_lanes<W>(&diffused[n]);
                const F echo = load_lanes<W>(&e[n]);
                store_lanes<W>(&written[n], flush_lanes<W>(x + coeff * echo));
                store_lanes<W>(&diffused[n], echo * keep - coeff * x);
            }
            for (; n < count; ++n) {
                const float x = diffused[n];
                written[n] = flush(x + coeff * e[n]);
                diffused[n] = e[n] * keep - coeff * x;
            }
            wrote = write_chunk<W>(line.buffer, line.write, written.data(), count) != 0 || wrote;
            line.current = diffuser_current[k];
        } else {
            for (std::size_t n = 0; n < count; ++n) {
                const float x = diffused[n];
                const float echo = line.read();
                line.advance(x + coeff * echo);
                wrote = wrote || stored_nonzero(line.buffer, line.write);
                diffused[n] = echo * (1.f - coeff * coeff) - coeff * x;
            }
        }
    }
    std::array<float, CHUNK> d;
    for (std::size_t n = 0; n < count; ++n) d[n] = diffused[n] * 0.25f;

    // 3. Every line's reads of the chunk, taken before any write: the same
    // values as sample by sample unless a read falls on a cell the chunk
    // writes first.
    std::array<std::array<float, CHUNK>, LINES> y;
    bool overlap = false;
    for (std::size_t k = 0; k < LINES; ++k)
        overlap =
            read_chunk<W>(lines_[k].buffer, lines_[k].write, delay[k].data(), count, y[k].data()) || overlap;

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
        std::size_t n = 0;
        if constexpr (W >= 8) {
            // The damping low-passes: the eight lines as one vector, eight
            // samples at a time turned from rows into one vector per sample.
            using F8 = FloatN<8>;
            F8 lowpass = load_lanes<8>(lowpass_.data());
            const auto damp = [&](F8 in) __attribute__((always_inline)) {
                lowpass = in + c * lowpass;
                if (any_lanes<8>(abs_lanes<8>(lowpass) < FLUSH_THRESHOLD)) [[unlikely]]
                    lowpass = flush_lanes<8>(lowpass);
                return lowpass;
            };
            for (; n + 8 <= count; n += 8) {
                F8 v[8];
                for (std::size_t k = 0; k < 8; ++k) v[k] = load_lanes<8>(&y[k][n]);
                transpose_8x8(v);
                for (std::size_t r = 0; r < 8; ++r) v[r] = damp(v[r]);
                transpose_8x8(v);
                for (std::size_t k = 0; k < 8; ++k) store_lanes<8>(&y[k][n], v[k]);
            }
            for (; n < count; ++n) {
                F8 v;
                for (std::size_t k = 0; k < 8; ++k) v[k] = y[k][n];
                v = damp(v);
                for (std::size_t k = 0; k < 8; ++k) y[k][n] = v[k];
            }
            store_lanes<8>(lowpass_.data(), lowpass);
        } else {
            // The damping low-passes: lines 0-3 and 4-7 as two vectors, four
            // samples at a time turned from rows into one vector per sample.
            std::array<Float4, 2> lowpass{load4(&lowpass_[0]), load4(&lowpass_[4])};
            const auto damp = [&](Float4 & state, Float4 in) __attribute__((always_inline)) {
                state = in + c * state;
                if (any4(abs4(state) < splat4(FLUSH_THRESHOLD))) [[unlikely]]
                    state = flush4(state);
                return state;
            };
            for (; n + 4 <= count; n += 4)
                for (std::size_t h = 0; h < 2; ++h) {
                    std::array<Float4, 4> v;
                    for (std::size_t k = 0; k < 4; ++k) v[k] = load4(&y[4 * h + k][n]);
                    transpose4(v[0], v[1], v[2], v[3]);
                    for (std::size_t r = 0; r < 4; ++r) v[r] = damp(lowpass[h], v[r]);
                    transpose4(v[0], v[1], v[2], v[3]);
                    for (std::size_t k = 0; k < 4; ++k) store4(&y[4 * h + k][n], v[k]);
                }
            for (; n < count; ++n)
                for (std::size_t h = 0; h < 2; ++h) {
                    const Float4 v = damp(
                        lowpass[h], Float4{y[4 * h][n], y[4 * h + 1][n], y[4 * h + 2][n], y[4 * h + 3][n]});
                    for (std::size_t k = 0; k < 4; ++k) y[4 * h + k][n] = v[k];
                }
            store4(&lowpass_[0], lowpass[0]);
            store4(&lowpass_[4], lowpass[1]);
        }
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < LINES; ++k) {
            std::array<float, CHUNK> written;
            for (n = 0; n + W <= count; n += W)
                store_lanes<W>(&written[n], flush_lanes<W>(load_lanes<W>(&d[n]) + load_lanes<W>(&y[k][n])));
            for (; n < count; ++n) written[n] = flush(d[n] + y[k][n]);
            bits |= write_chunk<W>(lines_[k].buffer, lines_[k].write, written.data(), count);
        }
        wrote = wrote || bits != 0;
        for (std::size_t n = 0; n < count; ++n) out[n] = 0.6f * sum[n];
    }

    float tail = tail_level_;
    for (std::size_t n = 0; n < count; ++n)
        tail = flush_predicted(0.9995f * tail + 0.0005f * std::fabs(out[n]));
    tail_level_ = tail;
    zero_run_ = wrote ? 0 : zero_run_ + std::min(count, std::numeric_limits<std::size_t>::max() - zero_run_);
}

void FdnReverb::run_chunk_4(FdnReverb& reverb, const float* input, float* out, std::size_t count) {
    reverb.run_chunk<4>(input, out, count);
}
VAREK_LANES_8 void FdnReverb::run_chunk_8(FdnReverb& reverb, const float* input, float* out,
                                          std::size_t count) {
    reverb.run_chunk<8>(input, out, count);
}
VAREK_LANES_16 void FdnReverb::run_chunk_16(FdnReverb& reverb, const float* input, float* out,
                                            std::size_t count) {
    reverb.run_chunk<16>(input, out, count);
}

}  // namespace varek
