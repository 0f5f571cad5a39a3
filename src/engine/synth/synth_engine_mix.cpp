// The back half of every sample: one frame from each voice, the audible mix
// through the master compressor, limiter and gain, the main and channel
// outputs, side-chain followers and meters; then the block's reports.
// Audio thread only: nothing here blocks, waits or allocates.

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "engine/synth/synth_engine.h"

namespace varek {

namespace {

// A side-chain key falls by this factor per sample (to half in 2310 samples).
constexpr float SIDECHAIN_FALL = 0.9997f;
constexpr std::memory_order RELAXED = std::memory_order_relaxed;

void write_frame(const AudioBus& bus, std::size_t i, float left, float right) {
    if (i >= bus.frames) return;
    const auto& out = bus.channels;
    if (out.size() >= 2) {
        if (out[0]) out[0][i] = left;
        if (out[1]) out[1][i] = right;
    } else if (out.size() == 1 && out[0]) {
        out[0][i] = (left + right) * 0.5f;
    }
}

}  // namespace

void SynthEngine::mix_sample(std::size_t i, const AudioBus& main, std::span<const AudioBus> aux) {
    float mix_l = 0.f;
    float mix_r = 0.f;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        Voice& voice = voices[c];
        if (voice.read_index >= VOICE_BLOCK) {
            voice.render_block();
            voice.read_index = 0;
        }
        const float l = voice.out_l[voice.read_index];
        const float r = voice.out_r[voice.read_index];
        ++voice.read_index;
        channel_out[c] = {l, r};
        if (audible[c]) {
            mix_l += l;
            mix_r += r;
        }
        const float a = std::max(std::fabs(l), std::fabs(r));
        sidechain_levels[c] = a >= sidechain_levels[c] ? a : flush(sidechain_levels[c] * SIDECHAIN_FALL);
        block_peak[c] = std::max(block_peak[c], a);
        const float mid = (l + r) * 0.5f;
        block_sum_sq[c] += mid * mid;
    }

    if (comp_enabled) compressor.process(mix_l, mix_r);
    if (limit_enabled) limiter.process(mix_l, mix_r);
    if (playing) beat_position += beats_per_sample;

    const float g = master_gain;
    if (main.channels.size() >= 2) {
        if (main.channels[0]) main.channels[0][i] = mix_l * g;
        if (main.channels[1]) main.channels[1][i] = mix_r * g;
    } else if (main.channels.size() == 1 && main.channels[0]) {
        main.channels[0][i] = (mix_l * g + mix_r * g) * 0.5f;
    }
    // Channel k's own sound, before mute, solo and the master section.
    const std::size_t buses = std::min(aux.size(), ENGINE_CHANNELS);
    for (std::size_t k = 0; k < buses; ++k) write_frame(aux[k], i, channel_out[k][0], channel_out[k][1]);
}

void SynthEngine::report_block(std::size_t frames) {
    ChannelValues rms{};
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        rms[c] = std::sqrt(block_sum_sq[c] / float(std::max<std::size_t>(frames, 1)));

    if (channel_meters) {
        ChannelMeters& meters = *channel_meters;
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            const Voice& voice = voices[c];
            const auto words = pack_spectrum(voice.spectral_l.band_levels());
            for (std::size_t w = 0; w < METER_SPECTRUM_WORDS; ++w) meters.spectrum[c][w].store(words[w], RELAXED);
            meters.lfo1[c].store(voice.lfo1.phase(), RELAXED);
            meters.lfo2[c].store(voice.lfo2.phase(), RELAXED);
            meters.mod_env1[c].store(pack_mod_env(voice.mod_env1.level, std::uint8_t(voice.mod_env1.stage)), RELAXED);
            meters.mod_env2[c].store(pack_mod_env(voice.mod_env2.level, std::uint8_t(voice.mod_env2.stage)), RELAXED);
        }
    }
    if (metrics) {
        ChannelValues peaks{};
        std::copy(block_peak.begin(), block_peak.end(), peaks.begin());
        metrics->update_block(playing, tempo, current_pattern->load(RELAXED), current_step->load(RELAXED), peaks, rms);
    }
}

}  // namespace varek
