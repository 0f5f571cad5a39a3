#pragma once
// The arrangement of a project: the song chain of pattern indices and the
// automation recorded or drawn for it, keyed by song position.
//
// A song position counts sixteenth-note ticks from the first tick of the
// chain's first slot; a slot starting at s and lasting n ticks owns the
// positions s .. s + n - 1. Blocks may lie beyond the last slot.
//
// One Song lives in the song store (a reader-writer lock shared by the editor
// and the engine's song worker); the audio thread only sees published copies.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "models/lane_param.h"

namespace varek {

inline constexpr std::size_t SONG_CHANNEL_COUNT = 8;

// One channel's automation at a position. Absent flags leave the channel's
// state as it is.
struct ChannelAutomation {
    std::optional<bool> mute;
    std::optional<bool> solo;
    // Values in the units the voice takes for that parameter.
    LaneParamMap<float> params;

    bool operator==(const ChannelAutomation&) const = default;
};

// Song-level automation at a position. Swing is in percent (0..100), morph
// 0 (layer A) .. 1 (layer B); tempo is kept with the file but not played.
struct GlobalAutomation {
    std::optional<float> swing;
    std::optional<float> tempo;
    std::optional<float> morph;

    bool operator==(const GlobalAutomation&) const = default;
};

// Everything stored at one position. A block with nothing present is valid
// and kept.
struct AutomationBlock {
    std::array<std::optional<ChannelAutomation>, SONG_CHANNEL_COUNT> channels;
    std::optional<GlobalAutomation> global;

    bool operator==(const AutomationBlock&) const = default;
};

struct Song {
    // The chain: one pattern index per slot, in play order. The system appends
    // 0..11; a file may hold anything, which is kept as it stands and which
    // every user of the chain must treat without indexing past the 13
    // patterns.
    std::vector<std::uint64_t> patterns;
    std::map<std::uint64_t, AutomationBlock> automation;
    // Raised once any automation was set for the channel; lowered only when
    // the whole song is replaced.
    std::array<bool, SONG_CHANNEL_COUNT> has_automation{};
    // One flag per chain slot (same index as `patterns`). The lists may differ
    // in length: a slot without a flag counts as not automated, a flag without
    // a slot is ignored.
    std::vector<bool> has_automation_blocks;

    bool operator==(const Song&) const = default;

    // The edits below are made under the song store's write lock (editor or
    // song worker thread).

    // Stores each given value in the global entry at `position`, creating the
    // block and the entry as needed; values not given stay as they are.
    void set_global_automation(std::uint64_t position, std::optional<float> swing, std::optional<float> tempo,
                               std::optional<float> morph);

    // Gets or creates the block at `position` (even when nothing is given) and
    // the channel's entry. A given mute or solo is stored; a parameter
    // identifier other than LANE_PARAM_NONE_ID stores `value` under that
    // target. Either raises the channel's has_automation. A channel of 8 or
    // more changes nothing.
    void set_channel_automation(std::uint64_t position, std::size_t channel, std::optional<bool> mute,
                                std::optional<bool> solo, std::uint8_t param_id, float value);

    // Removes chain slot `index` (and its flag when it has one), drops the
    // blocks at start .. start + length - 1 and moves every later block down
    // by `length`. An index past the chain changes nothing.
    void remove_chain_slot(std::size_t index, std::uint64_t start, std::uint64_t length);

    // Appends a slot playing `pattern`, not marked as automated.
    void append_chain_entry(std::uint64_t pattern);
};

}  // namespace varek
