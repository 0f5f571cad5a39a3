/*
 * Builds MIDI file bytes from the shared pattern set. The song or pattern chain is locked first to
 * pick which patterns play, then the pattern set is locked to write them. These locks are taken
 * one after the other, each released before the next, and what is read under a lock is copied out.
 */
#include "editor/sidebar/midi_export_actions.h"

#include <algorithm>
#include <atomic>

#include "editor/dialogs/file_name_rules.h"
#include "io/midi_export.h"

namespace varek {
namespace {

std::uint64_t current_pattern_index(const EditorState& state) {
    // Clamped, so an index past the end reads the last pattern.
    return std::min<std::uint64_t>(state.current_pattern->load(std::memory_order_relaxed), PATTERN_COUNT - 1);
}

}  // namespace

std::vector<std::uint64_t> song_midi_pattern_list(EditorState& state) {
    std::vector<std::uint64_t> list;
    if (state.song_mode->load(std::memory_order_relaxed)) {
        auto song = state.song->lock();
        if (!song.abandoned()) list = song->patterns;
    } else {
        auto chain = state.pattern_chain->lock();
        if (!chain.abandoned()) list = *chain;
    }
    // An empty chain, an empty song and an abandoned lock all end here with the current pattern
    // alone.
    if (list.empty()) list.push_back(current_pattern_index(state));
    return list;
}

std::optional<std::string> song_midi_bytes(EditorState& state) {
    // The tempo is read before any lock is taken.
    const float tempo = state.params->tempo.value();
    const std::vector<std::uint64_t> list = song_midi_pattern_list(state);
    auto patterns = state.params->patterns->lock();
    if (patterns.abandoned()) return std::nullopt;
    Result<std::string> bytes = export_song_midi(list, patterns->patterns, tempo);
    if (!bytes.ok()) return std::nullopt;
    return std::move(*bytes);
}

std::optional<ChannelMidiFile> channel_midi_file(EditorState& state, std::size_t channel) {
    // Clamped, so for example channel 9 reads channel 7.
    channel = std::min<std::size_t>(channel, CHANNEL_COUNT - 1);
    const std::uint64_t pattern = current_pattern_index(state);
    const float tempo = state.params->tempo.value();
    // Declared outside the block, so the lock is released before the result is checked and moved
    // out.
    Result<std::string> bytes = Result<std::string>::failure("");
    {
        auto patterns = state.params->patterns->lock();
        if (patterns.abandoned()) return std::nullopt;
        const ChannelPattern& steps = patterns->patterns[pattern].channels[channel];
        bytes = export_pattern_midi(steps.steps, steps.length, channel, tempo);
    }
    if (!bytes.ok()) return std::nullopt;
    return ChannelMidiFile{
        "varek_ch" + std::to_string(channel + 1) + "_" + std::to_string(pattern + 1) + ".mid",
        std::move(*bytes)};
}

}  // namespace varek
