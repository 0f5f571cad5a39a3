#pragma once
// The project file ("Varek Song", extension "varek") and the editor's undo
// snapshots: one record of 14 fields, written as pretty JSON with the keys in
// declared order and no trailing newline (project/save_file_json.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/pattern.h"
#include "models/song.h"
#include "patch/parsed_patch.h"

namespace varek {

inline constexpr std::uint32_t SAVE_FILE_VERSION = 2;
inline constexpr std::string_view SAVE_FILE_EXTENSION = "varek";
inline constexpr std::string_view SAVE_FILE_FILTER_NAME = "Varek Song";

struct VarekSaveFile {
    // Written as 2; any value reads, none is acted on.
    std::uint32_t version = SAVE_FILE_VERSION;
    float tempo = 120.f;  // beats per minute
    float swing = 0.f;    // percent
    std::uint8_t groove_template = 0;
    float groove_amount = 0.f;  // percent
    // A copy of the song's own chain; loading takes the chain from `song`.
    std::vector<std::uint64_t> song_chain;
    std::vector<std::uint64_t> pattern_chain;
    Song song;
    // Layers A and B of channels 1..8, in channel order.
    std::vector<ParsedPatch> patches_a;
    std::vector<ParsedPatch> patches_b;
    // The 16 sample slots (2 x channel + noise layer); empty slots absent.
    std::vector<std::optional<std::string>> sample_paths;
    std::vector<Pattern> patterns;
    std::vector<std::vector<float>> slice_markers;
    std::vector<std::string> channel_names;

    bool operator==(const VarekSaveFile&) const = default;
};

}  // namespace varek
