#include "dsp/chorus.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "dsp/float4.h"
#include "dsp/flush.h"
#include "dsp/four_point_read.h"
#include "dsp/silence.h"
#include "dsp/sin_block.h"
#include "dsp/wrapped_phase.h"

namespace varek {

namespace {

constexpr float CHORUS_TWO_PI = 2.f * std::numbers::pi_v<float>;
constexpr std::array<float, 3> RATE_FACTOR = {1.f, 0.979f, 1.021f};
constexpr std::array<float, 3> DEPTH_FACTOR = {1.f, 0.85f, 0.85f};
constexpr float CENTRE_MS = 16.f;
constexpr float SWING_MS = 6.5f;
constexpr float FEEDBACK = 0.14f;

}  // namespace

void Chorus::set_sample_rate(float rate) {
    sample_rate_ = rate;
    length_ = static_cast<std::size_t>(std::max(0.0, std::floor(double(rate) / 10.0))) + 4;
    // The same length keeps its line: a block may restore a state at the
    // running rate, and the audio thread allocates nothing.
    if (!line_.empty() && line_.size() != length_) {
        quiet_writes_ = quiet_writes_ >= line_.size() ? length_ : 0;
        line_.resize_keeping(length_);
    }
    write_ = std::min(write_, length_ - 1);
    const float w = CHORUS_TWO_PI * 220.f / rate;
    bass_coeff_ = w / (1.f + w);
}

void Chorus::allocate_line() {
    if (!line_.empty()) return;
    line_.assign_silent(length_);
    quiet_writes_ = length_;
}

void Chorus::reset() {
    line_.clear();
    quiet_writes_ = line_.size();
    write_ = 0;
    previous_wet_ = 0.f;
    bass_low_ = 0.f;
    phases_ = {0.f, CHORUS_TWO_PI / 3.f, 2.f * CHORUS_TWO_PI / 3.f};
}

bool Chorus::rests(float mix) const {
    // A mix below 1e30 keeps the products of zeros zeros.
    const float memory[] = {previous_wet_, bass_low_};
    return line_.empty() ||
           (quiet_writes_ >= line_.size() && all_plus_zero(memory, 2) && std::fabs(mix) < 1e30f);
}

void Chorus::pass_at_rest(std::size_t count, float rate, float mix) {
    if (!(mix > 0.001f) || count == 0 || line_.empty()) return;
    const float increment = rate * CHORUS_TWO_PI / sample_rate_;
    for (std::size_t k = 0; k < 3; ++k)
        advance_wrapped_phase(phases_[k], increment * RATE_FACTOR[k], CHORUS_TWO_PI, count);
    write_ = (write_ + count) % line_.size();
    quiet_writes_ = std::min(quiet_writes_ + count, line_.size());
}

void Chorus::process_block(float* samples, std::size_t count, float rate, float depth, float mix) {
    if (!(mix > 0.001f) || count == 0 || line_.empty()) return;
    const float increment = rate * CHORUS_TWO_PI / sample_rate_;
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        process_chunk(samples, m, increment, depth, mix);
        samples += m;
        count -= m;
    }
}

void Chorus::process_chunk(float* samples, std::size_t count, float increment, float depth, float mix) {
    const std::size_t n = line_.size();
    const float line_length = static_cast<float>(n);
    const float ms_to_samples = sample_rate_ / 1000.f;

    // 1. Each tap's delay at every sample of the chunk (the taps' LFOs
    // never meet). The three LFOs' arguments first, their recursions side
    // by side; then their sines in one pass; then the delays four at a
    // time.
    std::array<std::array<float, CHUNK>, 3> delay;
    std::array<float, 3> phase = phases_, step;
    for (std::size_t k = 0; k < 3; ++k) step[k] = increment * RATE_FACTOR[k];
    for (std::size_t s = 0; s < count; ++s)
        for (std::size_t k = 0; k < 3; ++k) {
            phase[k] += step[k];
            if (phase[k] >= CHORUS_TWO_PI) phase[k] -= CHORUS_TWO_PI;
            delay[k][s] = phase[k] + lfo_offset_;
        }
    phases_ = phase;
    bool far_behind = true;
    const float nearest = static_cast<float>(count) + 3.f, farthest = line_length - 4.f;
    for (std::size_t k = 0; k < 3; ++k) {
        sin_block(delay[k].data(), delay[k].data(), count);
        const float swing = SWING_MS * depth * DEPTH_FACTOR[k];
        std::size_t s = 0;
        for (; s + 4 <= count; s += 4) {
            const Float4 ms = CENTRE_MS + swing * load4(&delay[k][s]);
            const Float4 d = max4(ms * ms_to_samples, splat4(2.f));
            store4(&delay[k][s], d);
            far_behind &= all4((d >= nearest) & (d <= farthest));
        }
        for (; s < count; ++s) {
            const float ms = CENTRE_MS + swing * delay[k][s];
            delay[k][s] = std::max(ms * ms_to_samples, 2.f);
            far_behind &= delay[k][s] >= nearest && delay[k][s] <= farthest;
        }
    }

    // The three taps of sample s, read after its write.
    const float* line = line_.data();
    const std::size_t start = write_;
    const auto taps = [&](std::size_t s) {
        const std::size_t write = start + s < n ? start + s : start + s - n;
        float sum = 0.f;
        for (std::size_t k = 0; k < 3; ++k) {
            float pos = static_cast<float>(write) - delay[k][s];
            if (pos < 0.f) pos += line_length;  // the usual case: one wrap
            if (pos < 0.f) pos -= std::floor(pos / line_length) * line_length;
            if (!(pos >= 0.f) || pos >= line_length) pos = 0.f;
            const auto whole = static_cast<std::size_t>(pos);  // pos >= 0: truncation is floor
            sum += four_point_read(line, n, whole, pos - static_cast<float>(whole));
        }
        return sum / 3.f;
    };

    // 2. Taps far enough behind never read what the chunk writes: all
    // reads first. Otherwise each read follows its sample's write.
    std::array<float, CHUNK> wet;
    if (far_behind) {
        // Four samples at a time; a set whose first wrap leaves a position
        // below zero goes sample by sample.
        const Int4 size4 = splat4i(std::int32_t(n));
        const Float4 length4 = splat4(line_length);
        std::size_t s = 0;
        for (; s + 4 <= count; s += 4) {
            Int4 write = splat4i(std::int32_t(start)) + Int4{0, 1, 2, 3} + std::int32_t(s);
            write = write >= size4 ? write - size4 : write;
            Float4 sum = splat4(0.f);
            bool wrapped_once = true;
            for (std::size_t k = 0; k < 3 && wrapped_once; ++k) {
                Float4 pos = to_float4(write) - load4(&delay[k][s]);
                pos = pos < 0.f ? pos + length4 : pos;
                wrapped_once = !any4(pos < 0.f);
                pos = (pos >= 0.f) & (pos < length4) ? pos : splat4(0.f);
                const Int4 whole = truncate4(pos);
                sum += four_point_read4(line, n, whole, pos - to_float4(whole));
            }
            if (wrapped_once) {
                store4(&wet[s], sum / 3.f);
            } else {
                for (std::size_t j = s; j < s + 4; ++j) wet[j] = taps(j);
            }
        }
        for (; s < count; ++s) wet[s] = taps(s);
    }

    // 3. The writes (input plus a little of the last wet sample) and the
    // output, sample by sample.
    const float coeff = bass_coeff_;
    float low_state = bass_low_, previous = previous_wet_;
    std::size_t write = start;
    std::uint32_t written_bits = 0;
    for (std::size_t s = 0; s < count; ++s) {
        float x = samples[s];
        float low = 0.f;
        if (bass_mode_) {
            low_state = flush(low_state * (1.f - coeff) + x * coeff);
            low = low_state;
            x -= low;
        }
        line_[write] = flush(x + previous * mix * FEEDBACK);
        written_bits |= std::bit_cast<std::uint32_t>(line_[write]);
        if (!far_behind) wet[s] = taps(s);
        previous = wet[s];
        samples[s] = x * (1.f - 0.38f * mix) + wet[s] * mix + low;
        if (++write >= n) write = 0;
    }
    write_ = write;
    quiet_writes_ = written_bits == 0 ? std::min(quiet_writes_ + count, n) : 0;
    bass_low_ = low_state;
    previous_wet_ = previous;
}

}  // namespace varek
