// The back half of every sample: one frame from each voice, the audible mix
// through the master compressor, limiter and gain, the main and channel
// outputs, side-chain followers and meters; then the block's reports.
// Audio thread only: nothing here blocks, waits or allocates.

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/float4.h"
#include "dsp/flush.h"
#include "dsp/silence.h"
#include "engine/synth/relaxed_order.h"
#include "engine/synth/synth_engine.h"
#include "engine/voice/voice_frames.h"

namespace varek {

namespace {

// A side-chain key falls by this factor per sample (to half in 2310 samples).
constexpr float SIDECHAIN_FALL = 0.9997f;

// A mute or solo that takes a sounding channel out of the mix, or brings it
// back, fades it in a straight line over 5 ms, as a choked sound falls: cut
// from one sample to the next, a ringing sound would click.
constexpr float MIX_FADE_SECONDS = 0.005f;

// Samples [from, from + n) of a channel into `bus` (within its length): a
// pair of channels or more takes left and right, a mono bus their mean. A
// `silent` channel's samples are +0, and so is their mean: the bus is
// filled without reading them.
void write_channel(const AudioBus& bus, std::size_t from, std::size_t n, const float* left,
                   const float* right, bool silent) {
    if (from >= bus.frames) return;
    n = std::min(n, bus.frames - from);
    const auto& out = bus.channels;
    if (silent) {
        for (float* channel : out.first(std::min<std::size_t>(out.size(), 2)))
            if (channel) std::fill_n(channel + from, n, 0.f);
        return;
    }
    if (out.size() >= 2) {
        if (out[0]) std::copy_n(left, n, out[0] + from);
        if (out[1]) std::copy_n(right, n, out[1] + from);
    } else if (out.size() == 1 && out[0]) {
        for (std::size_t j = 0; j < n; ++j) out[0][from + j] = (left[j] + right[j]) * 0.5f;
    }
}

// The side-chain follower (instant rise, slow fall), the peak and the sum of
// squared mid samples of four channels over samples [0, n). Each lane does
// exactly the operations of a channel's own scalar loop, so the figures come
// out bit for bit the same; a silent channel with a silent follower comes
// out unchanged.
void follow_four_channels(const std::array<float, SEGMENT_CAPACITY>* left,
                          const std::array<float, SEGMENT_CAPACITY>* right, std::size_t n, float* levels,
                          float* peaks, float* sums) {
    Float4 level = load4(levels);
    Float4 peak = load4(peaks);
    Float4 sum_sq = load4(sums);
    for (std::size_t j = 0; j < n; ++j) {
        const Float4 l{left[0][j], left[1][j], left[2][j], left[3][j]};
        const Float4 r{right[0][j], right[1][j], right[2][j], right[3][j]};
        // std::max(x, y) is y where x < y, else x.
        const Float4 al = abs4(l), ar = abs4(r);
        const Float4 a = al < ar ? ar : al;
        level = a >= level ? a : flush4(level * SIDECHAIN_FALL);
        peak = peak < a ? a : peak;
        const Float4 mid = (l + r) * 0.5f;
        sum_sq += mid * mid;
    }
    store4(levels, level);
    store4(peaks, peak);
    store4(sums, sum_sq);
}

void take_channel_input(const float* block, std::size_t from, std::size_t n, float* out) {
    if (block != nullptr) {
        std::copy_n(block + from, n, out);
    } else {
        std::fill_n(out, n, 0.f);
    }
}

}  // namespace

void SynthEngine::render_segment(std::size_t from, std::size_t n, const AudioBus& main,
                                 std::span<const AudioBus> aux) {
    // Each voice's frames of the segment, 64-sample blocks rendered as its
    // read index runs out. No event falls inside the segment and no voice
    // keyed by another renders after its start, so the voices are
    // independent here: their blocks render in rounds, side by side. A
    // channel known to be +0 throughout (`silent`) adds nothing to the mix:
    // the mix, begun at +0, is never -0, so adding +0 leaves it as it is.
    std::array<VoiceFrames, ENGINE_CHANNELS> reads;
    std::size_t read_count = 0;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        if (split.rendered[c])
            reads[read_count++] = {&voices[c], segment_l[c].data(), segment_r[c].data(),
                                   &segment_zero_frames[c]};
    read_voice_frames(std::span(reads).first(read_count), n);

    std::array<bool, ENGINE_CHANNELS> silent{};
    for (std::size_t c = 0, k = 0; c < ENGINE_CHANNELS; ++c) {
        // Another engine of the same export renders and mixes this channel.
        if (!split.rendered[c] && !split.mixes) continue;
        float* left = segment_l[c].data();
        float* right = segment_r[c].data();
        if (split.rendered[c]) {
            silent[c] = reads[k++].silent;
        } else {
            // Rendered by another engine of the same export (or by none).
            take_channel_input(split.input_l[c], from, n, left);
            take_channel_input(split.input_r[c], from, n, right);
            segment_zero_frames[c] = 0;
        }
        channel_out[c] = {left[n - 1], right[n - 1]};

        // Channel c's own sound, before mute, solo and the master section.
        if (c < aux.size()) write_channel(aux[c], from, n, left, right, silent[c]);
    }

    // Side-chain followers and meters, sample by sample, four channels side
    // by side. Silence into a silent follower changes none of them, so four
    // such channels are passed over. Channels rendered elsewhere key no voice
    // here, and an export shows no meters: four channels none of which is
    // rendered and followed are passed over too.
    for (std::size_t first = 0; first < ENGINE_CHANNELS; first += 4) {
        bool followed = false;
        for (std::size_t c = first; c < first + 4; ++c)
            followed = followed || (split.rendered[c] && split.followed[c]);
        if (!followed) continue;
        bool quiet = true;
        for (std::size_t c = first; c < first + 4; ++c)
            quiet = quiet && sidechain_levels[c] == 0.f &&
                    (silent[c] || (all_zero(segment_l[c].data(), n) && all_zero(segment_r[c].data(), n)));
        if (!quiet)
            follow_four_channels(&segment_l[first], &segment_r[first], n, &sidechain_levels[first],
                                 &block_peak[first], &block_sum_sq[first]);
    }

    if (playing)
        for (std::size_t j = 0; j < n; ++j) beat_position += beats_per_sample;
    if (!split.mixes) return;

    // The audible mix, channels added in order for every sample; a mix left
    // at +0 by the last segment is +0 already.
    if (mix_zero_frames < n) {
        std::fill_n(mix_l.begin(), n, 0.f);
        std::fill_n(mix_r.begin(), n, 0.f);
        mix_zero_frames = n;
    }
    const float fade_step = 1.f / std::max(MIX_FADE_SECONDS * sample_rate, 1.f);
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        float& gain = mix_gain[c];
        if (gain != (audible[c] ? 1.f : 0.f)) {
            // The fade moves on sample by sample, sounding or not, so it
            // comes out the same however the block is cut.
            const float* left = segment_l[c].data();
            const float* right = segment_r[c].data();
            for (std::size_t j = 0; j < n; ++j) {
                gain = audible[c] ? std::min(gain + fade_step, 1.f) : std::max(gain - fade_step, 0.f);
                if (silent[c]) continue;
                mix_l[j] += left[j] * gain;
                mix_r[j] += right[j] * gain;
            }
            if (!silent[c]) mix_zero_frames = 0;
            continue;
        }
        if (!audible[c] || silent[c]) continue;
        for (std::size_t j = 0; j < n; ++j) mix_l[j] += segment_l[c][j];
        for (std::size_t j = 0; j < n; ++j) mix_r[j] += segment_r[c][j];
        mix_zero_frames = 0;
    }
    // The master section, sample by sample; at rest it has nothing to do on
    // silence.
    const bool mix_silent = mix_zero_frames > 0 || (all_zero(mix_l.data(), n) && all_zero(mix_r.data(), n));
    if (comp_enabled && !(mix_silent && compressor.envelope() == 0.f)) {
        for (std::size_t j = 0; j < n; ++j) compressor.process(mix_l[j], mix_r[j]);
        mix_zero_frames = 0;
    }
    if (limit_enabled && !(mix_silent && limiter.envelope() == 0.f)) {
        for (std::size_t j = 0; j < n; ++j) limiter.process(mix_l[j], mix_r[j]);
        mix_zero_frames = 0;
    }

    const float g = master_gain;
    if (main.channels.size() == 1) {
        if (main.channels[0])
            for (std::size_t j = 0; j < n; ++j)
                main.channels[0][from + j] = (mix_l[j] * g + mix_r[j] * g) * 0.5f;
    } else if (main.channels.size() >= 2) {
        if (main.channels[0])
            for (std::size_t j = 0; j < n; ++j) main.channels[0][from + j] = mix_l[j] * g;
        if (main.channels[1])
            for (std::size_t j = 0; j < n; ++j) main.channels[1][from + j] = mix_r[j] * g;
    }
}

void SynthEngine::report_block(std::size_t frames) {
    ChannelValues rms{};
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        rms[c] = std::sqrt(block_sum_sq[c] / float(std::max<std::size_t>(frames, 1)));

    if (channel_meters) {
        ChannelMeters& meters = *channel_meters;
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            Voice& voice = voices[c];
            // A frame drawn since the last block renews the watch; the
            // voice hears of it from its next block on.
            const std::uint32_t views = meters.spectrum_views[c].load(RELAXED);
            if (views != spectrum_views_seen[c]) {
                spectrum_views_seen[c] = views;
                spectrum_watch_left[c] = SPECTRUM_WATCH_SECONDS * double(sample_rate);
            } else {
                spectrum_watch_left[c] = std::max(spectrum_watch_left[c] - double(frames), 0.0);
            }
            voice.spectrum_watched = spectrum_watch_left[c] > 0.0;
            const auto words = pack_spectrum(voice.spectral_l.band_levels());
            for (std::size_t w = 0; w < METER_SPECTRUM_WORDS; ++w)
                meters.spectrum[c][w].store(words[w], RELAXED);
            meters.lfo1[c].store(voice.lfo1.phase(), RELAXED);
            meters.lfo2[c].store(voice.lfo2.phase(), RELAXED);
            meters.mod_env1[c].store(pack_mod_env(voice.mod_env1.level, std::uint8_t(voice.mod_env1.stage)),
                                     RELAXED);
            meters.mod_env2[c].store(pack_mod_env(voice.mod_env2.level, std::uint8_t(voice.mod_env2.stage)),
                                     RELAXED);
        }
    }
    if (metrics) {
        ChannelValues peaks{};
        std::copy(block_peak.begin(), block_peak.end(), peaks.begin());
        metrics->update_block(playing, tempo, current_pattern->load(RELAXED), current_step->load(RELAXED),
                              peaks, rms);
    }
}

}  // namespace varek
