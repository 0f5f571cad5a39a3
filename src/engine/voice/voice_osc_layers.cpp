// The two oscillator layers of a block: pitch (envelope, pitch modulation,
// matrix), the synthesis type, the sub oscillator, velocity, level and the
// amplitude envelope. Audio thread.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "dsp/hash_noise.h"
#include "engine/voice/mod_buffers.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_choices.h"

namespace varek {

namespace {

using Block = std::array<float, VOICE_BLOCK>;
constexpr float TWO_PI = 2.f * std::numbers::pi_v<float>;

// Whether two floats are the same value down to the sign of a zero, so a
// function of one gives exactly its result for the other.
bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The pitch sweep's curve: 0.5 leaves the envelope as it is, lower values
// hold the pitch up longer (down to a gate while the envelope is above 0.99),
// higher ones let it fall sooner (up to a step once it is below 0.01).
void reshape_pitch_envelope(std::span<float, VOICE_BLOCK> e, float curve) {
    if (!(std::fabs(curve - 0.5f) > 0.01f)) return;
    if (curve <= 0.01f) {
        for (float& v : e) v = v > 0.99f ? 1.f : 0.f;
    } else if (curve >= 0.99f) {
        for (float& v : e) v = v < 0.01f ? 0.f : 1.f;
    } else {
        const float k = curve < 0.5f ? (0.5f - curve) * 8.f + 1.f : 1.f / ((curve - 0.5f) * 8.f + 1.f);
        // An ended envelope holds one level: a level equal to the one before
        // takes that one's power.
        float last_in = e[0];
        float last_out = std::pow(last_in, k);
        for (float& v : e) {
            if (!same_bits(v, last_in)) {
                last_in = v;
                last_out = std::pow(v, k);
            }
            v = last_out;
        }
    }
}

struct PitchModulation {
    std::uint8_t mode;
    float amount;  // semitones
    float rate;    // 0..100
};

// Adds one layer's pitch modulation to `pitch` (semitones); the phase and the
// held random value carry over between blocks. Returns whether anything was added.
bool add_pitch_modulation(Block& pitch, const PitchModulation& m,
                          std::span<const float, VOICE_BLOCK> envelope, float sample_rate, float& phase,
                          float& held) {
    const float a = m.amount;
    switch (voice::choice<voice::PitchModMode>(m.mode, 3)) {
        case voice::PitchModMode::Decay:
            if (a == 0.f) return false;
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i) pitch[i] += a * envelope[i];
            return true;
        case voice::PitchModMode::Sine: {
            const float r = m.rate / 100.f;
            const float step = (r * r * 2000.f + 0.1f) / sample_rate;
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
                phase += step;
                if (phase >= 1.f) phase -= 1.f;
                if (a != 0.f) pitch[i] += a * std::sin(TWO_PI * phase);
            }
            return a != 0.f;
        }
        case voice::PitchModMode::Random: {
            const float r = m.rate / 100.f;
            const float rho = r * r * r * 20000.f + 0.1f;
            const float step = rho / sample_rate;
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
                phase += step;
                if (phase >= 1.f) {
                    phase -= 1.f;
                    const float x = rho * 1.2345f + held;
                    held = 2.f * hash_noise(100.f * (x - std::trunc(x))) - 1.f;
                }
                if (a != 0.f) pitch[i] += a * held * envelope[i];
            }
            return a != 0.f;
        }
    }
    return false;
}

// Frequency offsets in Hz of a layer at base frequency f for pitch offsets in semitones.
void frequency_offsets(Block& out, const Block& pitch, bool moves, float f) {
    if (!moves) {
        out.fill(0.f);
        return;
    }
    // Once the pitch envelope has ended the offsets hold still: a pitch equal
    // to the one before takes that one's offset instead of a new power.
    float last_pitch = pitch[0];
    float last_offset = f * std::exp2(last_pitch / 12.f) - f;
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
        if (!same_bits(pitch[i], last_pitch)) {
            last_pitch = pitch[i];
            last_offset = f * std::exp2(last_pitch / 12.f) - f;
        }
        out[i] = last_offset;
    }
}

std::uint64_t cluster_partials(std::uint8_t count) {
    return std::clamp<std::uint64_t>(count, 2, 6);
}

BraidsWave braids_shape(std::uint8_t wave) {
    return voice::choice<BraidsWave>(wave, BRAIDS_WAVE_COUNT);
}

// The types that both layers render alike.
void render_cluster(ClusterOscillator& c, Block& y, float f, const Block& offsets, const OscVoiceParams& p) {
    c.set_partial_count(cluster_partials(p.cluster_count));
    const float spread = std::clamp(p.cluster_spread, 0.f, 1.f);
    const auto set = voice::choice<ClusterSet>(p.cluster_ratios, 3);
    const auto wave = voice::choice<ClusterWave>(p.cluster_wave, 2);
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i) y[i] = c.next_sample(f + offsets[i], spread, set, wave);
}

void render_braids(BraidsOscillator& b, Block& y, float f, const Block& offsets, std::uint8_t wave,
                   float rate, const ModLane& timbre, const ModLane& color, const ModLane& sync) {
    const BraidsWave shape = braids_shape(wave);
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i)
        y[i] = b.next_sample(shape, std::max(f + offsets[i], 1.f), rate, timbre[i], color[i], sync[i]);
}

void render_granular(GranularOscillator& g, Block& y, float f, const OscVoiceParams& p) {
    y.fill(0.f);
    g.render(y, f, std::clamp(p.gran_grain_size, 1.f, 500.f), std::clamp(p.gran_scatter, 0.f, 1.f),
             std::clamp(p.gran_density, 0.5f, 200.f), std::clamp(p.gran_pitch, 0.25f, 4.f));
}

}  // namespace

void Voice::render_oscillator_layers(const ModBuffers& mod, std::span<float, VOICE_BLOCK> pitch_env_block,
                                     std::span<const float, VOICE_BLOCK> amp_env_block,
                                     std::span<float, VOICE_BLOCK> o1, std::span<float, VOICE_BLOCK> o2) {
    const VoiceParams& p = params;
    const float note_pitch = pitch_ratio * mutation.pitch_ratio;
    const float f1 = p.osc.freq * note_pitch;
    const float f2 = p.osc2.freq * note_pitch;
    const float velocity_gain = 1.f - p.vel_osc / 100.f + (p.vel_osc / 100.f) * velocity;

    reshape_pitch_envelope(pitch_env_block, (p.osc.pitch_curve + p.osc2.pitch_curve) / 2.f);

    // Pitch offsets in semitones: the matrix's shared offset, then each
    // layer's own pitch modulation on a copy.
    Block pitch1;
    mod.pitch.copy_to(pitch1);
    const Block shared_pitch = pitch1;
    const bool layer1_moves =
        add_pitch_modulation(pitch1,
                             {p.osc.pitch_mod_mode, p.osc.pitch_mod_amt / 100.f * 96.f, p.osc.pitch_mod_rate},
                             pitch_env_block, sample_rate_, pitch_mod_phase1, pitch_mod_value1) ||
        mod.pitch.varies;
    Block offsets;
    frequency_offsets(offsets, pitch1, layer1_moves, f1);

    // The FM depth follows its own envelope while FM is on.
    Block fm_depth;
    if (p.osc.fm_amount > 0.001f) {
        fm_env.attack = 0.001f;
        fm_env.decay = std::max(p.osc.fm_decay / 1000.f, 0.001f);
        fm_env.sustain = 0.f;
        fm_env.release = 0.01f;
        fm_env.set_times();
        fm_env.process(fm_depth);
    } else {
        fm_depth.fill(1.f);
    }

    // Layer 1.
    osc1.frequency = f1;
    osc1.pulse_width = mod.pwm.first();
    osc1_fm.frequency = f1 * p.osc.fm_ratio;
    Block modulator;
    osc1_fm.render(modulator, {}, {}, 1.f);

    // Sync and pulse width sample by sample where their lanes move.
    const float* sync = mod.sync.varies ? mod.sync.values.data() : nullptr;
    const float* widths = mod.pwm.varies ? mod.pwm.values.data() : nullptr;
    Block y;
    switch (voice::choice<voice::SynthType>(p.osc.synthesis_type, 6)) {
        case voice::SynthType::Wave:
            osc1.render_block(y.data(), VOICE_BLOCK, offsets.data(), nullptr, sync, mod.sync.first(), widths);
            break;
        case voice::SynthType::Fm: {
            Block fm;
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i)
                fm[i] = offsets[i] + f1 * (mod.fm_amount[i] / 100.f) * fm_depth[i] * 10.f * modulator[i];
            osc1.render_block(y.data(), VOICE_BLOCK, fm.data(), nullptr, sync, mod.sync.first(), widths);
            break;
        }
        case voice::SynthType::Ring: {
            Block carrier;
            osc1.render_block(carrier.data(), VOICE_BLOCK, offsets.data(), nullptr, sync, mod.sync.first(),
                              widths);
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
                const float a = mod.fm_amount[i] / 100.f;
                y[i] = carrier[i] * modulator[i] * a + carrier[i] * (1.f - a);
            }
            break;
        }
        case voice::SynthType::Cluster:
            render_cluster(cluster1, y, f1, offsets, p.osc);
            break;
        case voice::SynthType::Braids:
            render_braids(braids1, y, f1, offsets, p.osc.braids_wave, sample_rate_, mod.timbre, mod.color,
                          mod.sync);
            break;
        case voice::SynthType::Granular:
            render_granular(granular1, y, f1, p.osc);
            break;
    }

    if (mod.sub_level > 0.001f) {
        osc1_sub.frequency = f1 * 0.5f;
        Block sub;
        osc1_sub.render(sub, {}, {}, 1.f);
        for (std::size_t i = 0; i < VOICE_BLOCK; ++i) y[i] += mod.sub_level * sub[i];
    }

    const float gain1 = velocity_gain * p.osc.level;
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i) o1[i] = gain1 * y[i] * amp_env_block[i];

    // Layer 2.
    if (!p.osc2.enable) {
        std::fill(o2.begin(), o2.end(), 0.f);
        return;
    }
    Block envelope2;
    osc2_env.process(envelope2);

    Block pitch2 = shared_pitch;
    bool layer2_moves =
        add_pitch_modulation(
            pitch2, {p.osc2.pitch_mod_mode, p.osc2.pitch_mod_amt / 100.f * 96.f, p.osc2.pitch_mod_rate},
            pitch_env_block, sample_rate_, pitch_mod_phase2, pitch_mod_value2) ||
        mod.pitch.varies;
    if (mod.osc2_pitch.varies) {
        for (std::size_t i = 0; i < VOICE_BLOCK; ++i) pitch2[i] += mod.osc2_pitch.values[i];
        layer2_moves = true;
    }
    frequency_offsets(offsets, pitch2, layer2_moves, f2);

    osc2.frequency = f2;
    osc2.pulse_width = mod.osc2_pwm.first();
    osc2.wave = voice::choice<OscWave>(p.osc2.wave, 5);
    osc2_fm.frequency = f2 * mod.osc2_fm_ratio.first();
    osc2_fm.wave = OscWave::Sine;
    osc2_fm.render(modulator, {}, {}, 1.f);

    Block phase_offsets;
    switch (voice::choice<voice::SynthType>(p.osc2.synthesis_type, 6)) {
        case voice::SynthType::Fm:
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i)
                phase_offsets[i] = modulator[i] * mod.osc2_fm_amount[i] * 4.f;
            osc2.render(y, offsets, phase_offsets, 1.f);
            break;
        case voice::SynthType::Ring:
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i)
                phase_offsets[i] = modulator[i] * mod.osc2_fm_amount[i];
            osc2.render(y, offsets, phase_offsets, 1.f);
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i) y[i] *= modulator[i];
            break;
        case voice::SynthType::Wave:
            osc2.render(y, offsets, {}, 1.f);
            break;
        case voice::SynthType::Cluster:
            render_cluster(cluster2, y, f2, offsets, p.osc2);
            break;
        case voice::SynthType::Braids:
            render_braids(braids2, y, f2, offsets, p.osc2.braids_wave, sample_rate_, mod.osc2_timbre,
                          mod.osc2_color, mod.osc2_sync);
            break;
        case voice::SynthType::Granular:
            render_granular(granular2, y, f2, p.osc2);
            break;
    }

    const float gain2 = velocity_gain * p.osc2.level;
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i) o2[i] = gain2 * envelope2[i] * y[i];
}

}  // namespace varek
