#include "io/midi_export.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "io/midi_note_track.h"

namespace varek {
namespace {

// Patterns a song export plays: the 12 regular slots.
constexpr std::uint64_t LAST_EXPORTED_PATTERN = 11;
constexpr std::size_t LAST_CHANNEL = 7;

Result<std::string> too_long() {
    return Result<std::string>::failure(std::string(MIDI_TOO_LONG_ERROR));
}

bool add_step_note(MidiNoteTrack& track, std::uint64_t tick, const Step& step, std::size_t channel) {
    return track.add_note(tick, midi_step_note(step.pitch_offset, channel), midi_step_velocity(step.volume),
                          midi_step_length(step.gate));
}

// Steps of a channel that play: the first min(held, length).
std::uint64_t played_steps(const ChannelPattern& channel) {
    return std::min<std::uint64_t>(channel.steps.size(), channel.length);
}

bool has_trigger(const ChannelPattern& channel) {
    const auto n = static_cast<std::ptrdiff_t>(played_steps(channel));
    return std::any_of(channel.steps.begin(), channel.steps.begin() + n,
                       [](const Step& s) { return s.trigger; });
}

}  // namespace

std::uint8_t midi_step_note(float pitch_offset, std::size_t channel) {
    const float rounded = std::round(pitch_offset);
    // Far outside the note range any offset gives the same limit.
    const double offset = std::isnan(rounded) ? 0.0 : std::clamp<double>(rounded, -1000.0, 1000.0);
    const double note = MIDI_BASE_NOTE + static_cast<double>(std::min(channel, LAST_CHANNEL)) + offset;
    return static_cast<std::uint8_t>(std::clamp(note, 0.0, 127.0));
}

std::uint8_t midi_step_velocity(float volume) {
    const float velocity = 100.f * volume;
    if (std::isnan(velocity)) return 0;
    return static_cast<std::uint8_t>(std::clamp(velocity, 1.f, 127.f));
}

std::uint32_t midi_step_length(const std::optional<float>& gate) {
    if (!gate) return MIDI_UNGATED_NOTE_TICKS;
    const float ticks = *gate / 100.f * 120.f;
    if (!(ticks >= 1.f)) return 1;  // negative, NaN or below one tick
    if (ticks >= static_cast<float>(MIDI_MAX_DELTA)) return MIDI_MAX_DELTA;
    return static_cast<std::uint32_t>(ticks);
}

Result<std::string> export_song_midi(std::span<const std::uint64_t> chain, std::span<const Pattern> patterns,
                                     float tempo_bpm) {
    std::vector<std::uint64_t> played;
    for (const std::uint64_t p : chain) {
        if (p <= LAST_EXPORTED_PATTERN) played.push_back(p);
    }
    if (played.empty()) played.push_back(0);

    MidiNoteTrack track;
    std::uint64_t offset = 0;  // first tick of the current pattern
    for (const std::uint64_t p : played) {
        if (p >= patterns.size()) continue;
        const Pattern& pattern = patterns[p];
        std::array<bool, CHANNEL_COUNT> active{};
        std::uint64_t span = 0;
        std::uint64_t longest = 0;
        for (std::size_t k = 0; k < CHANNEL_COUNT; ++k) {
            active[k] = has_trigger(pattern.channels[k]);
            longest = std::max(longest, pattern.channels[k].length);
            if (active[k]) span = std::max(span, pattern.channels[k].length);
        }
        const bool any_active = span > 0;
        if (!any_active) span = std::max<std::uint64_t>(longest, 1);

        // Every step of the span must start within the file's ticks before
        // any is written; this also bounds the loop below.
        const std::uint64_t room =
            offset <= MIDI_MAX_TICK ? (MIDI_MAX_TICK - offset) / MIDI_TICKS_PER_STEP + 1 : 0;
        if (any_active && span > room) return too_long();

        for (std::size_t k = 0; any_active && k < CHANNEL_COUNT; ++k) {
            if (!active[k]) continue;
            const ChannelPattern& channel = pattern.channels[k];
            const std::uint64_t n = played_steps(channel);
            for (std::uint64_t i = 0; i < span; ++i) {
                const Step& step = channel.steps[i % n];
                if (step.trigger && !add_step_note(track, offset + MIDI_TICKS_PER_STEP * i, step, k))
                    return too_long();
            }
        }
        // A silent pattern may push later ones past the end; the next active
        // one then reports it. Saturating, so the offset never wraps.
        const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        offset = span > (max - offset) / MIDI_TICKS_PER_STEP ? max : offset + MIDI_TICKS_PER_STEP * span;
    }
    return track.file_bytes(tempo_bpm);
}

Result<std::string> export_pattern_midi(std::span<const Step> steps, std::uint64_t length,
                                        std::size_t channel, float tempo_bpm) {
    MidiNoteTrack track;
    const std::uint64_t n = std::min<std::uint64_t>(steps.size(), length);
    for (std::uint64_t i = 0; i < n; ++i) {
        if (steps[i].trigger && !add_step_note(track, MIDI_TICKS_PER_STEP * i, steps[i], channel))
            return too_long();
    }
    return track.file_bytes(tempo_bpm);
}

}  // namespace varek
