// The two stereo noise layers of a block: generator or plucked strings, the
// layer's filter pair, velocity, level and envelope, snare wires and the
// colour tilt. Audio thread.

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "engine/voice/filter_follow.h"
#include "engine/voice/mod_buffers.h"
#include "engine/voice/stereo_sides.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_choices.h"

namespace varek {

namespace {

using NoiseBlock = std::span<float, VOICE_BLOCK>;

// Colour 0 is darkest, 50 neutral, 100 brightest: a gentle one-pole low-pass
// below the middle, a one-pole high-pass above it.
void colour_tilt(NoiseBlock left, NoiseBlock right, float colour, std::array<float, 2>& state) {
    const float t = std::clamp(colour / 100.f, 0.f, 1.f);
    if (!(std::fabs(t - 0.5f) >= 0.01f)) return;
    NoiseBlock sides[2] = {left, right};
    if (t < 0.5f) {
        const float a = 2.f * t * 0.98f + 0.02f;
        for (std::size_t side = 0; side < 2; ++side) {
            float s = state[side];
            for (float& x : sides[side]) {
                s += a * (x - s);
                x = s;
            }
            state[side] = flush(s);
        }
    } else {
        const float b = (t - 0.5f) * 2.f * 0.299f + 0.001f;
        for (std::size_t side = 0; side < 2; ++side) {
            float s = state[side];
            for (float& x : sides[side]) {
                s += b * (x - s);
                x -= s;
            }
            state[side] = flush(s);
        }
    }
}

// The end of a layer: snare wires (when mixed in) and the colour tilt.
void add_wire_and_tilt(SnareWire& wire, const NoiseVoiceParams& layer, std::array<float, 2>& tilt_state,
                       NoiseBlock left, NoiseBlock right) {
    if (layer.wire_mix > 0.001f)
        wire.process(left, right, layer.wire_tune, layer.wire_tension, layer.wire_damping, layer.wire_mix);
    colour_tilt(left, right, layer.noise_color, tilt_state);
}

// Velocity, level and envelope scale a mono layer's filtered left side,
// which the right side then takes.
void scale_mono_layer(NoiseBlock left, NoiseBlock right, std::span<const float, VOICE_BLOCK> envelope,
                      float gain) {
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i) left[i] *= gain * envelope[i];
    std::copy(left.begin(), left.end(), right.begin());
}

// The layer's filter pair follows its (modulated) frequency and Q, then
// velocity, level and envelope scale the result. Given `defer`, a mono layer
// with a still frequency only has its left filter set and named there, to
// run before scale_mono_layer finishes the layer.
void filter_layer(NoiseBlock left, NoiseBlock right, AdvancedFilter& filter_l, AdvancedFilter& filter_r,
                  bool& shared, const ModLane& frequency, float q, float sample_rate,
                  std::span<const float, VOICE_BLOCK> envelope, float gain, FilterBlock* defer = nullptr) {
    const float resonance = noise_filter_resonance(q);
    const float highest = AdvancedFilter::max_cutoff(sample_rate);
    bool mono = same_block(left, right);
    const auto cutoff = [&](std::size_t i) {
        return std::min(std::clamp(frequency[i], 20.f, 20000.f), highest);
    };
    if (defer != nullptr && shared && mono && !frequency.varies) {
        follow_cutoff_resonance(filter_l, cutoff(0), resonance);
        *defer = {&filter_l, left.data()};
        return;
    }
    run_sides(filter_l, filter_r, shared, mono, left, right, [&](AdvancedFilter& f, std::span<float> block) {
        // A frequency that holds still for the block is followed once, which is the same.
        if (frequency.varies) {
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
                follow_cutoff_resonance(f, cutoff(i), resonance);
                block[i] = f.process(block[i]) * (gain * envelope[i]);
            }
        } else {
            follow_cutoff_resonance(f, cutoff(0), resonance);
            f.process_block(block.data(), VOICE_BLOCK);
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i) block[i] *= gain * envelope[i];
        }
    });
}

// The layer's source: its generator, or its two plucked strings at the
// note's pitch. `s` holds what the caller decided (modulated values,
// overrides, pitch factor); the rest comes from the layer's record.
void render_noise_source(NoiseGenerator& generator, KarplusString& string_l, KarplusString& string_r,
                         const NoiseVoiceParams& layer, NoiseSettings& s, NoiseBlock left, NoiseBlock right) {
    if (layer.type == static_cast<std::uint8_t>(NoiseType::KarplusStrong)) {
        std::fill(left.begin(), left.end(), 0.f);
        std::fill(right.begin(), right.end(), 0.f);
        const float frequency = layer.karplus_freq * s.rate_factor;
        string_l.process_add(left, frequency, layer.karplus_decay, layer.karplus_damp);
        string_r.process_add(right, frequency, layer.karplus_decay, layer.karplus_damp);
        return;
    }
    s.type = voice::choice<NoiseType>(layer.type, 7);
    s.stereo = layer.stereo;
    s.sample_length = layer.sample_length;
    generator.render(left, right, s);
}

float noise_velocity_gain(const VoiceParams& p, float velocity) {
    return 1.f - p.vel_noise / 100.f + (p.vel_noise / 100.f) * velocity;
}

}  // namespace

void Voice::start_noise_layers(const ModBuffers& mod, std::span<const float, VOICE_BLOCK> noise_env_block,
                               NoiseBlock n1l, NoiseBlock n1r) {
    const VoiceParams& p = params;
    NoiseSettings s;
    s.tone = mod.metal_tune.first();
    s.feedback = mod.metal_feedback.first();
    s.damping = mod.metal_damp.first();
    s.sample_pitch = p.noise.sample_pitch;
    s.sample_start = sample_start_override.value_or(p.noise.sample_start);
    s.has_end = sample_end_override.has_value();
    s.sample_end = sample_end_override.value_or(100.f);
    s.rate_factor = mutation.pitch_ratio * pitch_ratio;
    render_noise_source(noise1, karplus1_l, karplus1_r, p.noise, s, n1l, n1r);
    filter_layer(n1l, n1r, noise1_filter_l, noise1_filter_r, shared_.noise1_filter, mod.noise_filter,
                 mod.noise_filter_q, sample_rate_, noise_env_block,
                 noise_velocity_gain(p, velocity) * p.noise.level, &work_.pending);
}

void Voice::finish_noise_layers(const ModBuffers& mod, std::span<const float, VOICE_BLOCK> noise_env_block,
                                NoiseBlock n1l, NoiseBlock n1r, NoiseBlock n2l, NoiseBlock n2r) {
    const VoiceParams& p = params;
    const float velocity_gain = noise_velocity_gain(p, velocity);
    if (work_.pending.filter != nullptr) {
        // Layer 1's filter has run over its left side.
        scale_mono_layer(n1l, n1r, noise_env_block, velocity_gain * p.noise.level);
        work_.pending = {};
    }
    add_wire_and_tilt(wire1, p.noise, noise1_tilt_state, n1l, n1r);

    // Layer 2: no mutation pitch and no slice overrides reach it.
    if (!p.noise2.enable) {
        std::fill(n2l.begin(), n2l.end(), 0.f);
        std::fill(n2r.begin(), n2r.end(), 0.f);
        return;
    }
    std::array<float, VOICE_BLOCK> envelope2;
    noise2_env.process(envelope2);
    NoiseSettings s2;
    s2.tone = mod.noise2_metal_tune.first();
    s2.feedback = mod.noise2_metal_feedback.first();
    s2.damping = mod.noise2_metal_damp.first();
    s2.sample_pitch = mod.noise2_sample_pitch.first();  // layer 2's sample pitch is modulated
    s2.sample_start = p.noise2.sample_start;
    s2.rate_factor = pitch_ratio;
    render_noise_source(noise2, karplus2_l, karplus2_r, p.noise2, s2, n2l, n2r);
    configure_noise_filters(noise2_filter_l, noise2_filter_r, p.noise2, p.noise2.filter_model);
    filter_layer(n2l, n2r, noise2_filter_l, noise2_filter_r, shared_.noise2_filter, mod.noise2_filter,
                 mod.noise2_filter_q, sample_rate_, envelope2, velocity_gain * p.noise2.level);
    add_wire_and_tilt(wire2, p.noise2, noise2_tilt_state, n2l, n2r);
}

}  // namespace varek
