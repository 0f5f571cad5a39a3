#pragma once
// Reading drum patches that are not our JSON: MicroTonic ".mtdrum" patches
// (lines of key = value) and loose key/value texts (key: value, with quotes,
// trailing commas and // comments). "Load Preset..." hands a text here when
// it does not read as a drum-patch JSON text.

#include "patch/parsed_patch.h"

#include <string_view>

namespace varek {

// Whether import_drum_patch_text reads anything yet. The MicroTonic parsers
// are still to come; until then every text imports as the empty patch,
// which applies as no change.
inline constexpr bool DRUM_PATCH_TEXT_IMPORT_AVAILABLE = false;

// Any thread. The patch a text holds; never fails, may be empty. MicroTonic
// values come back with `is_microtonic` set, so that applying converts units.
ParsedPatch import_drum_patch_text(std::string_view text);

}  // namespace varek
