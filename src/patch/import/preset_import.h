#pragma once
// Song presets from MicroTonic and from loose key/value texts, read into one
// plain record. Turning the record into tempo, patches, patterns and samples
// is the preset loading's job; nothing here touches the instrument.
//
// Two text forms:
// - MicroTonic's version-3 song preset (marker "MicroTonicPresetV3", or
//   "MicrotonicPresetV3" as MicroTonic itself spells it): nested blocks of
//   patches, patterns with per-channel tracks and sample paths, read by
//   parse_microtonic_preset. Key lines are "Key = value" or, as MicroTonic
//   writes them, `Key: "value"` or `Key: 120.00000000 bpm` (the song
//   settings carry units on these lines: the number before the unit counts);
// - any other text: lines of a key, "=" or ":" and a value, grouped into
//   channels by header lines that mention a channel or a patch.
//
// The importers never fail: a line, key or number they cannot use is passed
// over or given its default, and reading goes on.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "patch/parsed_patch.h"

namespace varek {

// One channel's step lists inside an imported pattern. Each list holds as
// many entries as its text gave, at most the steps a channel pattern holds.
struct ImportedTrack {
    // At most the held steps; absent when the text gave no unsigned number.
    std::optional<std::uint64_t> length;
    std::vector<bool> triggers;
    std::vector<bool> accents;
    std::vector<bool> fills;
    std::vector<bool> reverse;
    std::vector<std::uint8_t> rolls;
    std::vector<float> probabilities;
    std::vector<float> volume;
    std::vector<float> pan;
    std::vector<float> pitch;
    std::vector<float> micro;
    std::vector<float> gate;
    std::vector<float> mutation;

    bool operator==(const ImportedTrack&) const = default;
};

struct ImportedPattern {
    // At most the held steps.
    std::uint64_t length = 16;
    bool chained = false;
    std::map<std::uint64_t, ImportedTrack> channels;

    bool operator==(const ImportedPattern&) const = default;
};

struct PresetImport {
    // Channel patches by number; MicroTonic blocks give `is_microtonic` set.
    std::map<std::uint64_t, ParsedPatch> patches;
    // By pattern letter as written ('a', 'A', '1', ...).
    std::map<char, ImportedPattern> patterns;
    std::map<std::uint64_t, std::string> sample_paths;
    float tempo = 120.0f;
    // As the text writes it.
    float swing = 0.0f;
    // A note value as written, such as "1/16".
    std::optional<std::string> step_rate;
    std::optional<float> fill_rate;
    // Decibels.
    std::optional<float> master_volume;
    // The channels' mute flags in channel order, as many as the text gave (at
    // most one per channel); empty when it gave none. A muted channel must
    // not play once the preset is opened.
    std::vector<bool> mutes;

    bool operator==(const PresetImport&) const = default;
};

// GUI thread (any thread: it keeps nothing). The MicroTonic reading when the
// text holds the marker in either spelling, else the line reading.
PresetImport import_song_preset(std::string_view text);

// Any thread. The MicroTonic block reading of a whole text.
PresetImport parse_microtonic_preset(std::string_view text);

// Any thread. A comma-separated list; each piece is trimmed and read as an
// unsigned number 0..255 (u8) or a finite number (f32), else gives 0. An
// empty text is one empty piece, so the list always has one entry more than
// the text has commas, up to `limit` entries.
std::vector<std::uint8_t> parse_u8_list(std::string_view text,
                                        std::size_t limit = std::numeric_limits<std::size_t>::max());
std::vector<float> parse_f32_list(std::string_view text,
                                  std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace varek
