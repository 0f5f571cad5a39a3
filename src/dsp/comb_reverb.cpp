/*
 * Mono Schroeder-style reverb. set_sample_rate sizes every line from lengths given at 44.1 kHz and
 * lays out capacities with headroom, and allocate_memory or a later rate change fills them with
 * silence. set_params then moves the comb lengths, feedback and damping within those capacities
 * without allocating. process_block sends the DC-blocked input through a pre-delay ring, sums four
 * damped feedback combs, passes the result through two allpasses in series and adds it to the
 * samples. tail_level_ follows the output so that a block with no send can be skipped once the
 * tail has died away.
 */
#include "dsp/comb_reverb.h"

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "dsp/reverb_damping.h"

namespace varek {

namespace {

constexpr float COMB_REFERENCE_RATE = 44100.f;
// Comb and allpass lengths are in samples at COMB_REFERENCE_RATE and are scaled by rate / 44100.
constexpr std::array<float, 4> COMB_SAMPLES = {2232, 2376, 2554, 2712};
constexpr std::array<float, 2> ALLPASS_SAMPLES = {1112, 882};
constexpr float RIGHT_SPREAD = 23.f;
constexpr float ALLPASS_GAIN = 0.5f;

// Buffers hold 1.5 times the longest length a setting can ask for.
std::size_t capacity(double nominal, double headroom, double scale) {
    // Example: the longest comb at 44.1 kHz with 100 samples of headroom gets floor(1.5 * 2812) =
    // 4218 cells. A size of 100 asks for 1.5 * 2712 = 4068, which fits.
    return static_cast<std::size_t>(std::max(1.0, std::floor(1.5 * (nominal + headroom) * scale)));
}

std::size_t active_length(float samples, std::size_t cap) {
    const float whole = std::floor(samples);
    // A length below 1, or one that is not a number, becomes 1.
    if (!(whole >= 1.f)) return 1;
    // The clamp to 1e9 before the cast keeps an infinite length from overflowing the conversion,
    // and the capacity bounds the result.
    return std::min(static_cast<std::size_t>(std::min(whole, 1.0e9f)), cap);
}

}  // namespace

void CombReverb::set_sample_rate(float rate) {
    // pre_delay_length_ is 0 only before the first call, so the first call always builds, even at
    // the default rate.
    if (std::fabs(rate - sample_rate_) <= 1.f && pre_delay_length_ != 0) return;
    sample_rate_ = rate;
    const bool allocated = has_memory();
    const float scale = rate / COMB_REFERENCE_RATE;
    const float spread = channel_index_ == 1 ? RIGHT_SPREAD : 0.f;
    // The pre-delay is rate / 50 samples, which is 20 ms. Example: at 48000 Hz it is 960 samples.
    pre_delay_length_ = static_cast<std::size_t>(std::max(1.0, std::floor(double(rate) / 50.0)));
    pre_index_ = 0;
    input_dc_.set_sample_rate(rate, TAIL_FEED_DC_POLE);
    input_dc_.reset();
    for (std::size_t k = 0; k < combs_.size(); ++k) {
        Comb& comb = combs_[k];
        comb.capacity = capacity(COMB_SAMPLES[k], 100.f, scale);
        comb.index = 0;
        // Here the right side's spread also lengthens the combs. set_params recomputes their
        // lengths without it.
        comb.length = active_length((COMB_SAMPLES[k] + spread) * scale, comb.capacity);
        comb.store = 0.f;
        comb.damping = 0.5f;
        comb.feedback = 0.84f;
    }
    for (std::size_t k = 0; k < allpasses_.size(); ++k) {
        Allpass& allpass = allpasses_[k];
        allpass.capacity = capacity(ALLPASS_SAMPLES[k], 50.f, scale);
        allpass.index = 0;
        allpass.length = active_length((ALLPASS_SAMPLES[k] + spread) * scale, allpass.capacity);
    }
    // Buffers are resized only if they already exist, so an instance that never allocated stays
    // without memory.
    if (allocated) size_buffers();
    // The stored settings return to their construction values. The combs' feedback and damping
    // were set to match above.
    tail_level_ = 0.f;
    size_ = 50.f;
    decay_ = 50.f;
    damp_ = 30.f;
}

void CombReverb::allocate_memory() {
    if (!has_memory()) size_buffers();
}

void CombReverb::size_buffers() {
    pre_delay_.assign_silent(pre_delay_length_);
    for (Comb& comb : combs_) comb.buffer.assign_silent(comb.capacity);
    for (Allpass& allpass : allpasses_) allpass.buffer.assign_silent(allpass.capacity);
}

double CombReverb::tail_seconds(float size, float decay) {
    // Example: decay 50 gives feedback 0.74 and size 50 gives f = 1, so the longest comb is 2712
    // samples. Its ln(0.001) / ln(0.74), about 22.9 passes of 61.5 ms, take about 1.41 s. The
    // allpasses' 2040 samples, at about 9.97 passes, add about 0.46 s, and the pre-delay 0.02 s,
    // for about 1.89 s in total.
    const double feedback = 0.5 + 0.48 * std::clamp(double(decay), 0.0, 100.0) / 100.0;
    const double f = 0.5 + std::clamp(double(size), 0.0, 100.0) / 100.0;
    const double longest =
        std::min(f * COMB_SAMPLES.back(), double(capacity(COMB_SAMPLES.back(), 100.0, 1.0)));
    double allpasses = 0.0;
    for (const float a : ALLPASS_SAMPLES) allpasses += a + RIGHT_SPREAD;
    const double to_silence = std::log(1e-3);
    return 0.02 + longest / COMB_REFERENCE_RATE * to_silence / std::log(feedback) +
           allpasses / COMB_REFERENCE_RATE * to_silence / std::log(ALLPASS_GAIN);
}

void CombReverb::reset() {
    pre_delay_.clear();
    pre_index_ = 0;
    input_dc_.reset();
    for (Comb& comb : combs_) {
        comb.buffer.clear();
        comb.index = 0;
        comb.store = 0.f;
    }
    for (Allpass& allpass : allpasses_) {
        allpass.buffer.clear();
        allpass.index = 0;
    }
    tail_level_ = 0.f;
}

void CombReverb::set_params(float size, float decay, float damp) {
    size_ = size;
    decay_ = decay;
    damp_ = damp;
    const float scale = sample_rate_ / COMB_REFERENCE_RATE;
    // Size 0 halves the nominal lengths and size 100 makes them 1.5 times as long, which is the
    // largest that capacity() plans for.
    const float f = 0.5f + size / 100.f;
    // Decay maps 0..100 to feedback 0.5..0.98.
    const float feedback = 0.5f + 0.48f * decay / 100.f;
    const float damping = reverb_damping_coeff(damp, sample_rate_);
    for (std::size_t k = 0; k < combs_.size(); ++k) {
        Comb& comb = combs_[k];
        // The side spread lives in the allpasses only; the combs match.
        comb.length = active_length(f * scale * COMB_SAMPLES[k], std::max<std::size_t>(comb.capacity, 1));
        comb.feedback = feedback;
        comb.damping = damping;
    }
}

void CombReverb::process_block(float* samples, std::size_t count, float send) {
    // Without memory the block is left as it came in.
    if (count == 0 || pre_delay_.empty()) return;
    const bool sending = send > 0.001f;
    // With no send and a faded tail the whole block is skipped, and no state moves.
    if (!sending && tail_level_ < 0.0001f) return;
    for (std::size_t s = 0; s < count; ++s) {
        // When the send is off, zeros are fed so that a ringing tail keeps decaying and is still
        // added.
        const float in = input_dc_.process(sending ? send * samples[s] : 0.f);
        // The read happens before the write, so each sample leaves the pre-delay exactly one
        // buffer length later.
        const float p = pre_delay_[pre_index_];
        pre_delay_[pre_index_] = in;
        if (++pre_index_ >= pre_delay_.size()) pre_index_ = 0;

        float sum = 0.f;
        for (Comb& comb : combs_) {
            const float v = comb.buffer[comb.index];
            // A one-pole low-pass inside each comb's loop. A higher damping keeps more of the
            // previous value and so darkens the repeats.
            comb.store = flush(v * (1.f - comb.damping) + comb.store * comb.damping);
            comb.buffer[comb.index] = flush(p + comb.store * comb.feedback);
            // After a size change the index may sit beyond the new length
            // (still inside the buffer); it wraps modulo the new length.
            if (++comb.index >= comb.length) comb.index %= comb.length;
            sum += v;
        }

        // The 0.25 averages the four combs before the allpasses.
        float signal = 0.25f * sum;
        for (Allpass& allpass : allpasses_) {
            const float b = allpass.buffer[allpass.index];
            // The allpass stores the input plus the gain times the delayed value and outputs the
            // delayed value minus the gain times the input.
            allpass.buffer[allpass.index] = flush(signal + ALLPASS_GAIN * b);
            if (++allpass.index >= allpass.length) allpass.index = 0;
            signal = b - ALLPASS_GAIN * signal;
        }

        // A one-pole average of |output| with a time constant of about 2000 samples. process_block
        // compares it with 1e-4 before skipping.
        tail_level_ = flush(0.9995f * tail_level_ + 0.0005f * std::fabs(signal));
        samples[s] += signal;
    }
}

}  // namespace varek
