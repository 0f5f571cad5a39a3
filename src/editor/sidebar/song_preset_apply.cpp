/*
 * Applies an imported song preset to the live state: tempo, swing and gain through the setter,
 * each channel's patch on layer 0, and sample paths. Then it writes lettered patterns under the
 * pattern lock, publishes the patterns under a second lock, and copies the mutes. Non-finite
 * numbers and out-of-range channel, slot and pattern numbers are skipped one at a time, so a bad
 * value never stops the rest. An abandoned pattern lock skips only the steps that need it.
 */
#include "editor/sidebar/song_preset_apply.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "patch/apply_patch_to_layer.h"
#include "patch/import/import_text.h"

namespace varek {
namespace {

// Gain at 0 dB.
constexpr float UNITY_GAIN = 0.8f;
constexpr float DEFAULT_FILL_RATE = 2.f;

// Goes through the parameter's own plain-to-normalized mapping.
void set_finite_plain(ParamSetter& setter, Param& param, float plain) {
    // The importers give finite numbers only; a stray one changes nothing.
    if (!std::isfinite(plain)) return;
    setter.set_parameter_normalized(param, param.normalized_for_plain(plain));
}

// Text is trimmed first; "1/32" gives s32, "1/8" or "1/8T" gives s8, and anything else, including
// empty text, gives s16.
StepRate imported_step_rate(std::string_view text) {
    text = trim_import_text(text);
    if (text == "1/32") return StepRate::s32;
    if (text == "1/8" || text == "1/8T") return StepRate::s8;
    return StepRate::s16;
}

// Steps past a list's end take the fallback, so short lists still reset every step.
template <class T>
T element_or(const std::vector<T>& list, std::size_t i, T fallback) {
    return i < list.size() ? T(list[i]) : fallback;
}

void write_track_steps(ChannelPattern& channel, const ImportedTrack& track, std::uint8_t fill_ratchet) {
    for (std::size_t i = 0; i < CHANNEL_PATTERN_STEPS; ++i) {
        Step& step = channel.steps[i];
        step.trigger = element_or(track.triggers, i, false);
        step.accent = element_or(track.accents, i, false);
        step.probability = element_or(track.probabilities, i, 1.f);
        step.reverse = element_or(track.reverse, i, false);
        // Rolls take precedence over fills; a filled step gets `fill_ratchet` repeats.
        if (!track.rolls.empty()) {
            step.ratchet_count = element_or<std::uint8_t>(track.rolls, i, 0);
        } else {
            step.ratchet_count = element_or(track.fills, i, false) ? fill_ratchet : 0;
        }
        step.volume = element_or(track.volume, i, 1.f);
        step.pan = element_or(track.pan, i, 0.f);
        step.pitch_offset = element_or(track.pitch, i, 0.f);
        step.micro_offset = element_or(track.micro, i, 0.f);
        // A gate left out stays empty rather than becoming a number.
        step.gate = i < track.gate.size() ? std::optional<float>(track.gate[i]) : std::nullopt;
        step.mutation = element_or(track.mutation, i, 0.f);
    }
}

void apply_sample_paths(SamplePaths& store, const PresetImport& preset) {
    std::lock_guard lock(store.mutex);
    for (const auto& [number, path] : preset.sample_paths) {
        // Numbers are 1-based, and 0 also maps to slot 0: 3 goes to slot 2. Slots the preset does
        // not name keep their paths.
        const std::uint64_t slot = number == 0 ? 0 : number - 1;
        if (slot < SAMPLE_SLOT_COUNT) store.paths[slot] = path;
    }
}

}  // namespace

float preset_master_gain(float master_volume_db) {
    // For example, -6 dB gives 0.8 × 0.501 ≈ 0.40, and +3 dB gives 1.13, clamped to 1. NaN falls
    // back to 0.8; -inf gives 0.
    const float gain = UNITY_GAIN * std::pow(10.f, master_volume_db / 20.f);
    return std::isnan(gain) ? UNITY_GAIN : std::clamp(gain, 0.f, 1.f);
}

std::uint8_t preset_fill_ratchet(std::optional<float> fill_rate) {
    // A missing or NaN rate means 2; the rate is clamped to 2..8 and rounded, so 3.4 gives 3 and
    // 10 gives 8.
    const float rate = fill_rate && !std::isnan(*fill_rate) ? *fill_rate : DEFAULT_FILL_RATE;
    return std::uint8_t(std::round(std::clamp(rate, 2.f, 8.f)));
}

std::optional<std::size_t> preset_pattern_slot(char letter) {
    const auto byte = static_cast<unsigned char>(letter);
    // Anything below 'a' maps to slot 0, and 'c' gives 2. Slots from FILL_PATTERN_INDEX upward are
    // refused, so the fill pattern is never overwritten.
    const std::size_t slot = byte < 'a' ? 0 : std::size_t(byte - 'a');
    if (slot >= FILL_PATTERN_INDEX) return std::nullopt;
    return slot;
}

void write_imported_pattern(Pattern& pattern, const ImportedPattern& imported,
                            const std::optional<std::string>& step_rate, std::uint8_t fill_ratchet) {
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        ChannelPattern& channel = pattern.channels[c];
        if (step_rate) channel.step_rate = imported_step_rate(*step_rate);
        // The steps are grown so write_track_steps can index all CHANNEL_PATTERN_STEPS; they are
        // never shrunk.
        if (channel.steps.size() < CHANNEL_PATTERN_STEPS) channel.steps.resize(CHANNEL_PATTERN_STEPS);
        // Tracks are keyed by 1-based channel number.
        const auto track = imported.channels.find(c + 1);
        if (track != imported.channels.end()) {
            channel.length = track->second.length.value_or(imported.length);
            write_track_steps(channel, track->second, fill_ratchet);
        } else {
            // A channel the pattern leaves out gets the default length, and all its steps are
            // reset.
            channel.length = DEFAULT_CHANNEL_PATTERN_LENGTH;
            write_track_steps(channel, ImportedTrack{}, fill_ratchet);
        }
    }
}

void apply_song_preset(EditorState& state, ParamSetter& setter, const PresetImport& preset) {
    PluginParams& params = *state.params;
    // A non-finite tempo or swing leaves the current value as it is.
    set_finite_plain(setter, params.tempo, preset.tempo);
    set_finite_plain(setter, params.swing, preset.swing);
    if (preset.master_volume)
        set_finite_plain(setter, params.gain, preset_master_gain(*preset.master_volume));

    for (const auto& [number, patch] : preset.patches) {
        // Patches are numbered 1-based; other numbers are ignored.
        if (number >= 1 && number <= CHANNEL_COUNT) {
            apply_patch_to_layer(setter, params.channels[number - 1], patch, 0);
        }
    }
    apply_sample_paths(*params.sample_paths, preset);

    const std::uint8_t fill_ratchet = preset_fill_ratchet(preset.fill_rate);
    {
        auto patterns = params.patterns->lock();
        // When the lock was abandoned, no pattern is written, but publishing and mutes still run.
        if (!patterns.abandoned()) {
            for (const auto& [letter, imported] : preset.patterns) {
                const auto slot = preset_pattern_slot(letter);
                if (slot)
                    write_imported_pattern(patterns->patterns[*slot], imported, preset.step_rate,
                                           fill_ratchet);
            }
        }
    }
    {
        auto patterns = params.patterns->lock();
        // Publishing happens even when the preset had no patterns.
        if (!patterns.abandoned()) publish_patterns(state.pattern_input, *patterns);
    }

    // MicroTonic saves which channels were muted; they stay silent here too.
    for (std::size_t c = 0; c < preset.mutes.size() && c < CHANNEL_COUNT; ++c) {
        (*state.channel_mute)[c].store(preset.mutes[c], std::memory_order_relaxed);
    }
}

}  // namespace varek
