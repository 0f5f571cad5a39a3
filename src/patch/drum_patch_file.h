#pragma once
// The drum-patch file (".varek-drum", "Varek Drum"): one channel patch as
// pretty JSON, no trailing newline. It always holds layer A of a channel:
// "Save Preset..." captures layer A, "Load Preset..." applies to layer A.

#include "patch/parsed_patch.h"
#include "util/result.h"

#include <string>
#include <string_view>

namespace varek {

inline constexpr std::string_view DRUM_PATCH_EXTENSION = "varek-drum";
inline constexpr std::string_view DRUM_PATCH_FILTER_NAME = "Varek Drum";

// Any thread. The file text of a patch.
std::string serialize_drum_patch(const ParsedPatch& patch);

// Any thread. A whole drum-patch text: one patch, then only white space. The
// error is the JSON reader's positioned text.
Result<ParsedPatch> read_drum_patch(std::string_view text);

// What "Load Preset..." found in a file.
struct DrumPatchLoad {
    enum class Source { Json, TextImport };

    ParsedPatch patch;
    Source source = Source::Json;
    // For a text that is not a drum-patch JSON text: why the JSON reader
    // refused it. Empty for a JSON text.
    std::string note;
};

// GUI or file thread. A drum-patch JSON text, or else whatever the text
// importer makes of it (see patch/import/drum_patch_import.h).
DrumPatchLoad load_drum_patch_text(std::string_view text);

}  // namespace varek
