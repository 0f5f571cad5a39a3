#pragma once
// A song, a pattern chain and channel names drawn at random, host states
// that carry them in their "song" field, and a state as the instrument
// wrote it before it kept them: what the state tests of both plug-in formats
// and of the instance round trip. Header-only, like the fixtures it uses.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/plugin_state.h"
#include "models/song.h"
#include "models/song_store.h"
#include "project/project_stores.h"
#include "project/song_field.h"
#include "support/model_fixtures.h"

namespace varek::test {

struct SongStateParts {
    Song song;
    PatternChain chain;
    ChannelNames names;
};

// Names are never empty here: an empty one reads back as its channel's
// default name.
inline SongStateParts random_song_state_parts(std::uint64_t seed) {
    SeededRandom rng(seed);
    SongStateParts parts;
    parts.song = random_song(rng);
    for (int i = rng.uniform_int(0, 16); i > 0; --i)
        parts.chain.push_back(std::uint64_t(rng.uniform_int(0, 12)));
    constexpr std::array<std::string_view, 6> pieces = {"Kick",     " \"808\"", "Snäre",
                                                        "\\ hat /", "🥁",     "Ch 9"};
    for (std::string& name : parts.names.names) {
        name = std::string(pieces[std::size_t(rng.uniform_int(0, 5))]);
        if (rng.chance(0.5)) name += pieces[std::size_t(rng.uniform_int(0, 5))];
    }
    return parts;
}

inline std::string song_field(const SongStateParts& parts) {
    return song_field_text(parts.song, parts.chain, &parts.names);
}

// `state` (a saved state text) with its "song" field set to `parts`; empty
// when `state` does not read.
inline std::string state_with_song(const std::string& state, const SongStateParts& parts) {
    auto read = read_plugin_state(state);
    if (!read) return {};
    read->fields[SONG_FIELD] = song_field(parts);
    return write_plugin_state(*read);
}

// The "song" field of a state text; empty when there is none.
inline std::string song_field_of(const std::string& state) {
    auto read = read_plugin_state(state);
    if (!read) return {};
    const auto it = read->fields.find(SONG_FIELD);
    return it == read->fields.end() ? std::string() : it->second;
}

// `state` without its "song" field: the bytes the instrument wrote before it
// kept the song.
inline std::string state_without_song(const std::string& state) {
    auto read = read_plugin_state(state);
    if (!read) return {};
    read->fields.erase(SONG_FIELD);
    return write_plugin_state(*read);
}

// A state of the first version: two parameters and the two fields it kept,
// no slice markers, no song. It sets tempo 97 and swing 12.5, every other
// parameter to its default and 13 default patterns.
inline constexpr std::string_view OLDER_STATE =
    R"({"format":"varek-state","version":1,"params":{"tempo":97,"swing":12.5},"fields":{"patterns":"[]",)"
    R"("sample_paths":"[null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null]"}})";

}  // namespace varek::test
