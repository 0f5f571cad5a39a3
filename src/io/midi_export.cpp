#include "io/midi_export.h"

#include <algorithm>
#include <array>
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

Result<std::string> too_many_notes() {
    return Result<std::string>::failure(std::string(MIDI_TOO_MANY_NOTES_ERROR));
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

std::uint64_t triggers_in(std::span<const Step> steps, std::uint64_t count) {
    const auto n = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(count, steps.size()));
    return static_cast<std::uint64_t>(
        std::count_if(steps.begin(), steps.begin() + n, [](const Step& s) { return s.trigger; }));
}

// A pattern's place in a song: how many steps it lasts and how many notes it
// gives. It lasts as long as its longest channel with a triggered step (or,
// with none, its longest channel, at least one step); shorter channels repeat.
struct PatternSpan {
    std::uint64_t steps = 0;
    std::uint64_t notes = 0;                   // saturates at MIDI_MAX_NOTES + 1
    std::array<bool, CHANNEL_COUNT> active{};  // channels with a triggered step
};

PatternSpan pattern_span(const Pattern& pattern) {
    PatternSpan out;
    std::uint64_t longest = 0;
    for (std::size_t k = 0; k < CHANNEL_COUNT; ++k) {
        const ChannelPattern& channel = pattern.channels[k];
        longest = std::max(longest, channel.length);
        out.active[k] = has_trigger(channel);
        if (out.active[k]) out.steps = std::max(out.steps, channel.length);
    }
    if (out.steps == 0) {
        out.steps = std::max<std::uint64_t>(longest, 1);
        return out;
    }
    constexpr std::uint64_t past_limit = MIDI_MAX_NOTES + 1;
    for (std::size_t k = 0; k < CHANNEL_COUNT; ++k) {
        if (!out.active[k]) continue;
        const ChannelPattern& channel = pattern.channels[k];
        const std::uint64_t n = played_steps(channel);
        const std::uint64_t loops = out.steps / n;
        const std::uint64_t whole = triggers_in(channel.steps, n);
        // loops x whole, saturating; whole >= 1 as the channel has a trigger.
        const std::uint64_t repeated = loops > past_limit / whole ? past_limit : loops * whole;
        out.notes = std::min(past_limit, out.notes + repeated + triggers_in(channel.steps, out.steps % n));
    }
    return out;
}

// The first tick after `steps` more steps; saturating, so a silent pattern
// pushing later ones past the end never wraps the offset back to the start
// (the next pattern with notes then reports it).
std::uint64_t advance(std::uint64_t offset, std::uint64_t steps) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return steps > (max - offset) / MIDI_TICKS_PER_STEP ? max : offset + MIDI_TICKS_PER_STEP * steps;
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
    std::erase_if(played, [&](std::uint64_t p) { return p >= patterns.size(); });

    // What each pattern contributes, worked out once however often the chain plays it.
    std::array<PatternSpan, LAST_EXPORTED_PATTERN + 1> spans{};
    std::array<bool, LAST_EXPORTED_PATTERN + 1> known{};
    for (const std::uint64_t p : played) {
        if (!known[p]) spans[p] = pattern_span(patterns[p]);
        known[p] = true;
    }

    // The whole sequence is checked before any note is collected, so a length
    // from a file is refused at once instead of by running out of memory.
    std::uint64_t offset = 0;  // first tick of the current pattern
    std::uint64_t notes = 0;
    for (const std::uint64_t p : played) {
        const PatternSpan& span = spans[p];
        // Every step of the span must start within the file's ticks.
        const std::uint64_t room =
            offset <= MIDI_MAX_TICK ? (MIDI_MAX_TICK - offset) / MIDI_TICKS_PER_STEP + 1 : 0;
        if (span.notes > 0 && span.steps > room) return too_long();
        notes += span.notes;  // each term is at most MIDI_MAX_NOTES + 1: no wrap
        if (notes > MIDI_MAX_NOTES) return too_many_notes();
        offset = advance(offset, span.steps);
    }

    MidiNoteTrack track;
    track.reserve(notes);
    offset = 0;
    for (const std::uint64_t p : played) {
        const Pattern& pattern = patterns[p];
        const std::uint64_t span = spans[p].steps;
        for (std::size_t k = 0; k < CHANNEL_COUNT; ++k) {
            if (!spans[p].active[k]) continue;
            const ChannelPattern& channel = pattern.channels[k];
            const std::uint64_t n = played_steps(channel);
            for (std::uint64_t i = 0; i < span; ++i) {
                const Step& step = channel.steps[i % n];
                if (step.trigger && !add_step_note(track, offset + MIDI_TICKS_PER_STEP * i, step, k))
                    return too_long();
            }
        }
        offset = advance(offset, span);
    }
    return track.file_bytes(tempo_bpm);
}

Result<std::string> export_pattern_midi(std::span<const Step> steps, std::uint64_t length,
                                        std::size_t channel, float tempo_bpm) {
    const std::uint64_t n = std::min<std::uint64_t>(steps.size(), length);
    const std::uint64_t notes = triggers_in(steps, n);
    if (notes > MIDI_MAX_NOTES) return too_many_notes();
    MidiNoteTrack track;
    track.reserve(notes);
    for (std::uint64_t i = 0; i < n; ++i) {
        if (steps[i].trigger && !add_step_note(track, MIDI_TICKS_PER_STEP * i, steps[i], channel))
            return too_long();
    }
    return track.file_bytes(tempo_bpm);
}

}  // namespace varek
