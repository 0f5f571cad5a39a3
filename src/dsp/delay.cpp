/*
 * A mono feedback delay of up to one second. Each sample reads the line behind the write index
 * with four-point interpolation. The read passes through a low-pass, a DC blocker and a saturating
 * curve before it is mixed back into the input that is written. The output blends the raw read
 * with the dry input at mix_. The time in ms glides through time_. process runs one sample at a
 * time. process_block and process_block_pair first call start_chunked_block. When the time has
 * settled and the line is not silent, that leads to chunks of CHUNK samples: read_chunk gathers
 * the whole chunk's reads with 4-wide arithmetic, filter_chunk runs the loop filters, and
 * write_chunk computes the written and output values and copies them into the line. zero_run_
 * counts trailing zero writes, so that a silent line fed silence can be skipped without touching
 * its memory.
 */
#include "dsp/delay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "dsp/float4.h"
#include "dsp/flush.h"
#include "dsp/four_point_read.h"
#include "dsp/rational_tanh.h"
#include "dsp/ring_index.h"
#include "dsp/silence.h"

namespace varek {

namespace {

// The line holds MAX_TIME_MS of samples plus four more, and the longest delay is that line size
// minus 4.
constexpr float MAX_TIME_MS = 1000.f;
constexpr float RATE_TOLERANCE = 1.1920929e-7f;
constexpr float TWO_PI_4500 = 28274.334f;  // loop damping at 4.5 kHz

// Audio thread. One read sample through the loop's damping low-pass and DC
// blocker; returns the blocker's output.
inline float loop_filters(float y, float damping, float& lowpass, float& dc_in_prev, float& dc_out) {
    // The damping low-pass feeds a DC blocker whose state travels through references, so the chunk
    // functions can keep it in locals.
    lowpass = flush_predicted(lowpass + (y - lowpass) * damping);
    dc_out = flush_predicted(lowpass - dc_in_prev + 0.9975f * dc_out);
    dc_in_prev = lowpass;
    return dc_out;
}

std::size_t line_length(float rate) {
    // Example: 48000 Hz gives 48000 + 4 = 48004 cells.
    return static_cast<std::size_t>(std::max(0.0, std::floor(double(rate) * MAX_TIME_MS / 1000.0))) + 4;
}

}  // namespace

void Delay::set_sample_rate(float rate) {
    // A rate within the tolerance leaves the line, write index and filters untouched.
    if (std::fabs(rate - sample_rate_) <= RATE_TOLERANCE) return;
    sample_rate_ = rate;
    length_ = line_length(rate);
    if (!line_.empty()) line_.resize_keeping(length_);
    write_ = 0;
    // A silent line stays untouched while silence comes in (line_buffer.h).
    zero_run_ = !line_.empty() && line_.silent() ? length_ : 0;
    // The coefficient of a one-pole low-pass at 4.5 kHz. At 44100 Hz it is 1 - exp(-0.641), about
    // 0.473.
    damping_coeff_ = 1.f - std::exp(-TWO_PI_4500 / rate);
    time_.set_sample_rate(rate);
}

double Delay::tail_seconds(float time_ms, float feedback) {
    // Example: 250 ms at feedback 0.5 needs ceil(ln 0.001 / ln 0.5) = 10 more passes, so 0.25 * 11
    // = 2.75 s. Feedback of 0.001 or less counts as one pass.
    const double pass = std::clamp(double(time_ms), 1.0, double(MAX_TIME_MS)) / 1000.0;
    const double kept = std::clamp(double(feedback), 0.0, 0.999);
    const double passes = kept > 0.001 ? std::ceil(std::log(1e-3) / std::log(kept)) : 0.0;
    return pass * (passes + 1.0);
}

void Delay::allocate_line() {
    if (!line_.empty()) return;
    line_.assign_silent(length_);
    // A line that holds only silence is left alone while silence comes in,
    // so its pages stay unbacked until the delay hears something.
    zero_run_ = length_;
}

void Delay::keep_place(std::size_t count) {
    // Without a line, the smoother steps only until it settles, because a settled smoother keeps
    // returning its target.
    time_.set_target(time_ms_);
    for (std::size_t i = 0; i < count && time_.current() != time_.target(); ++i) time_.process();
    // The write index still moves by count modulo the length, exactly as processing would move it.
    if (length_ > 0) write_ = ring_advance(write_, count, length_);
}

void Delay::reset() {
    line_.clear();
    write_ = 0;
    // A cleared line counts as all silence. Without a line this is 0.
    zero_run_ = line_.size();
    // After a reset the time starts at its target with no glide.
    time_.snap(time_ms_);
    lowpass_ = dc_in_prev_ = dc_out_ = 0.f;
}

float Delay::process(float x) {
    const std::size_t n = line_.size();
    if (n == 0) {
        keep_place(1);
        return x;
    }

    time_.set_target(time_ms_);
    // Example: 48004 cells allow delays up to 48000 samples. The floor of 1 keeps the read behind
    // the write.
    const float max_delay = std::max(static_cast<float>(n) - 4.f, 1.f);
    // The smoothed ms become samples: 250 ms at 48 kHz is 12000, clamped to [1, max_delay].
    const float delay = std::clamp(time_.process() / 1000.f * sample_rate_, 1.f, max_delay);
    return step(x, delay, n);
}

inline float Delay::step(float x, float delay, std::size_t n) {
    // The delay lies in [1, n - 4], so one wrap brings the read position
    // into the line. A delay that is not a number reads at the write index.
    float pos = static_cast<float>(write_) - delay;
    if (pos < 0.f) pos += static_cast<float>(n);
    if (!(pos >= 0.f && pos < static_cast<float>(n))) pos = 0.f;
    const auto whole = static_cast<std::size_t>(pos);  // pos >= 0: truncation is floor
    const float y = four_point_read(line_.data(), n, whole, pos - static_cast<float>(whole));

    // Inside the loop only: damping, DC blocking, soft saturation.
    const float dc = loop_filters(y, damping_coeff_, lowpass_, dc_in_prev_, dc_out_);
    // The 1.5 before the curve and 0.6666667 after it multiply to 1. feedback_ scales what returns
    // to the line.
    const float fed_back = rational_tanh(1.5f * dc) * 0.6666667f * feedback_;

    const float written = flush(x + fed_back);
    line_[write_] = written;
    // Any nonzero write restarts the count of consecutive zero writes.
    zero_run_ = written == 0.f ? zero_run_ + 1 : 0;
    if (++write_ >= n) write_ = 0;
    // The wet part is the raw interpolated read. The loop filters shape only what is fed back.
    return mix_ == 0.f ? x : x * (1.f - mix_) + y * mix_;
}

bool Delay::holds_only_silence() const {
    // Once every cell has been written zero and the filter memories are 0, reading and feeding
    // back give zeros.
    return zero_run_ >= line_.size() && lowpass_ == 0.f && dc_in_prev_ == 0.f && dc_out_ == 0.f;
}

bool Delay::start_chunked_block(float* samples, std::size_t count, float& delay) {
    const std::size_t n = line_.size();
    if (count == 0) return false;
    if (n == 0) {
        keep_place(count);
        return false;
    }
    time_.set_target(time_ms_);
    // A settled time smoother keeps returning its target.
    if (time_.current() != time_.target()) {
        for (std::size_t i = 0; i < count; ++i) samples[i] = process(samples[i]);
        return false;
    }
    // A silent line given silence returns silence whatever the mix, so only the write index and
    // the zero count move.
    if (holds_only_silence() && all_zero(samples, count)) {
        write_ = ring_advance(write_, count, n);
        zero_run_ += count;
        return false;
    }
    const float max_delay = std::max(static_cast<float>(n) - 4.f, 1.f);
    // One delay serves the whole block, and the smoother stays at its target.
    delay = std::clamp(time_.process() / 1000.f * sample_rate_, 1.f, max_delay);
    return true;
}

void Delay::process_steps(float* samples, std::size_t count, float delay) {
    const std::size_t n = line_.size();
    for (std::size_t i = 0; i < count; ++i) samples[i] = step(samples[i], delay, n);
}

void Delay::process_block(float* samples, std::size_t count) {
    float delay = 0.f;
    if (start_chunked_block(samples, count, delay)) process_chunks(samples, count, delay);
}

void Delay::process_chunks(float* samples, std::size_t count, float delay) {
    while (count > 0) {
        // A chunk whose reads cannot all be gathered first falls back to per-sample steps with the
        // same delay.
        const std::size_t m = std::min(count, CHUNK);
        std::array<float, CHUNK> y;
        const bool read = read_chunk(y.data(), m, delay);
        finish_chunk(samples, y.data(), read, m, delay);
        samples += m;
        count -= m;
    }
}

void Delay::process_block_pair(Delay& left, Delay& right, float* left_samples, float* right_samples,
                               std::size_t count) {
    float left_delay = 0.f, right_delay = 0.f;
    const bool left_chunks = left.start_chunked_block(left_samples, count, left_delay);
    const bool right_chunks = right.start_chunked_block(right_samples, count, right_delay);
    // When either side has already finished its block in start_chunked_block, the other side runs
    // alone.
    if (!left_chunks || !right_chunks) {
        // At most one side left to run: nothing to overlap.
        if (left_chunks) left.process_chunks(left_samples, count, left_delay);
        if (right_chunks) right.process_chunks(right_samples, count, right_delay);
        return;
    }
    while (count > 0) {
        const std::size_t m = std::min(count, CHUNK);
        std::array<float, CHUNK> left_y, right_y;
        const bool left_read = left.read_chunk(left_y.data(), m, left_delay);
        const bool right_read = right.read_chunk(right_y.data(), m, right_delay);
        // Both chunk reads succeeded, so the two loop filters run interleaved in a single pass.
        if (left_read && right_read) {
            std::array<float, CHUNK> left_dc, right_dc;
            filter_chunk_pair(left, right, left_y.data(), right_y.data(), left_dc.data(), right_dc.data(), m);
            left.write_chunk(left_samples, left_y.data(), left_dc.data(), m);
            right.write_chunk(right_samples, right_y.data(), right_dc.data(), m);
        } else {
            left.finish_chunk(left_samples, left_y.data(), left_read, m, left_delay);
            right.finish_chunk(right_samples, right_y.data(), right_read, m, right_delay);
        }
        left_samples += m;
        right_samples += m;
        count -= m;
    }
}

void Delay::finish_chunk(float* samples, const float* y, bool read, std::size_t count, float delay) {
    if (!read) {
        process_steps(samples, count, delay);
        return;
    }
    std::array<float, CHUNK> dc;
    filter_chunk(y, dc.data(), count);
    write_chunk(samples, y, dc.data(), count);
}

bool Delay::read_chunk(float* y, std::size_t count, float delay) const {
    const std::size_t n = line_.size();
    // Short lines have no room for the chunk, and lengths from 2^24 on cannot be held exactly in
    // float or int32 lanes.
    if (n <= CHUNK + 4 || n >= (std::size_t(1) << 24)) return false;

    // The reads of the whole chunk first: the same values as sample by
    // sample as long as none falls on a cell the chunk writes before it.
    const std::size_t start = write_;
    const Int4 size4 = splat4i(std::int32_t(n));
    const Float4 size_f = to_float4(size4);
    const Int4 start4 = splat4i(std::int32_t(start));
    const Float4 delay4 = splat4(delay);
    Int4 early = splat4i(0);
    std::size_t i = 0;
    // The forward distance around the ring from the chunk's first write to a cell.
    const auto after = [&](Int4 index) { return index >= start4 ? index - start4 : index + size4 - start4; };
    // A read a few samples further behind than the chunk is long lies
    // behind the chunk's first write, so none can fall on a cell the chunk
    // writes (a delay that is not a number fails the test).
    const bool far_behind = delay >= float(count) + 4.f && delay <= float(n) - 4.f;
    const float* line = line_.data();
    const auto run = [&](auto check_overlap) {
        for (; i + 4 <= count; i += 4) {
            const Int4 at = Int4{0, 1, 2, 3} + std::int32_t(i);
            Int4 write = start4 + at;
            write = write >= size4 ? write - size4 : write;
            Float4 pos = to_float4(write) - delay4;
            pos = pos < 0.f ? pos + size_f : pos;
            pos = (pos >= 0.f) & (pos < size_f) ? pos : splat4(0.f);
            const Int4 whole = truncate4(pos);
            const Float4 frac = pos - to_float4(whole);
            if constexpr (decltype(check_overlap)::value) {
                const FourPointCells<Int4> c = four_point_cells(whole, size4);
                // A cell whose forward distance from the start is smaller than the lane's own
                // offset would already hold this chunk's new value when read sample by sample.
                // That read is marked early.
                early |= (after(c.before) < at) | (after(c.at) < at) | (after(c.next) < at) |
                         (after(c.after_next) < at);
            }
            store4(&y[i], four_point_read4(line, n, whole, frac));
        }
    };
    if (far_behind) {
        run(std::false_type{});
    } else {
        run(std::true_type{});
    }
    // Because the function is const, declining leaves every state as it was, and the caller redoes
    // the chunk in steps.
    if ((early[0] | early[1] | early[2] | early[3]) != 0) return false;
    // The last one to three samples of the chunk go through the same overlap test, one cell at a
    // time.
    for (; i < count; ++i) {
        float pos = static_cast<float>((start + i) % n) - delay;
        if (pos < 0.f) pos += static_cast<float>(n);
        if (!(pos >= 0.f && pos < static_cast<float>(n))) pos = 0.f;
        const auto whole = static_cast<std::size_t>(pos);
        const FourPointCells<std::size_t> cells = four_point_cells(whole, n);
        for (const std::size_t c : {cells.before, cells.at, cells.next, cells.after_next})
            if ((c >= start ? c - start : c + n - start) < i) return false;
        y[i] = four_point_read(line_.data(), n, whole, pos - static_cast<float>(whole));
    }
    return true;
}

void Delay::filter_chunk(const float* y, float* dc, std::size_t count) {
    // Locals carry the recurrence, and the members are written back once at the end.
    float lowpass = lowpass_, dc_in_prev = dc_in_prev_, dc_out = dc_out_;
    const float damping = damping_coeff_;
    for (std::size_t i = 0; i < count; ++i) dc[i] = loop_filters(y[i], damping, lowpass, dc_in_prev, dc_out);
    lowpass_ = lowpass;
    dc_in_prev_ = dc_in_prev;
    dc_out_ = dc_out;
}

// The two recurrences are independent, so interleaving them per sample gives exactly what two
// separate filter_chunk calls would.
void Delay::filter_chunk_pair(Delay& left, Delay& right, const float* left_y, const float* right_y,
                              float* left_dc, float* right_dc, std::size_t count) {
    float lowpass_l = left.lowpass_, dc_in_prev_l = left.dc_in_prev_, dc_out_l = left.dc_out_;
    float lowpass_r = right.lowpass_, dc_in_prev_r = right.dc_in_prev_, dc_out_r = right.dc_out_;
    const float damping_l = left.damping_coeff_, damping_r = right.damping_coeff_;
    for (std::size_t i = 0; i < count; ++i) {
        left_dc[i] = loop_filters(left_y[i], damping_l, lowpass_l, dc_in_prev_l, dc_out_l);
        right_dc[i] = loop_filters(right_y[i], damping_r, lowpass_r, dc_in_prev_r, dc_out_r);
    }
    left.lowpass_ = lowpass_l;
    left.dc_in_prev_ = dc_in_prev_l;
    left.dc_out_ = dc_out_l;
    right.lowpass_ = lowpass_r;
    right.dc_in_prev_ = dc_in_prev_r;
    right.dc_out_ = dc_out_r;
}

void Delay::write_chunk(float* samples, const float* y, const float* dc, std::size_t count) {
    // What goes into the line and what comes out.
    const std::size_t n = line_.size();
    std::array<float, CHUNK> written;
    const float feedback = feedback_, mix = mix_, dry = 1.f - mix_;
    // With mix 0 the samples are left as they came in, just as step returns x.
    const bool wet = mix != 0.f;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Float4 x = load4(samples + i);
        const Float4 fed_back = rational_tanh4(1.5f * load4(&dc[i])) * 0.6666667f * feedback;
        store4(&written[i], flush4(x + fed_back));
        if (wet) store4(samples + i, x * dry + load4(&y[i]) * mix);
    }
    for (; i < count; ++i) {
        const float fed_back = rational_tanh(1.5f * dc[i]) * 0.6666667f * feedback;
        written[i] = flush(samples[i] + fed_back);
        if (wet) samples[i] = samples[i] * dry + y[i] * mix;
    }
    std::size_t trailing_zeros = 0;
    while (trailing_zeros < count && written[count - 1 - trailing_zeros] == 0.f) ++trailing_zeros;
    zero_run_ = trailing_zeros == count ? zero_run_ + count : trailing_zeros;
    for (i = 0; i < count;) {
        // The copy splits into at most two runs when the chunk crosses the end of the ring.
        const std::size_t run = std::min(count - i, n - write_);
        std::copy(written.begin() + std::ptrdiff_t(i), written.begin() + std::ptrdiff_t(i + run),
                  line_.data() + write_);
        i += run;
        write_ += run;
        if (write_ >= n) write_ = 0;
    }
}

}  // namespace varek
