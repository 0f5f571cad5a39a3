#pragma once
// Drum patches that are not our JSON: MicroTonic patches (".mtdrum") and loose
// key/value texts. "Load Preset..." hands a text here when it does not read
// as a drum-patch JSON text, and applies the result to layer A.
//
// Neither reading knows the key vocabulary: keys are copied as written and
// applying the patch uses the keys it knows.

#include <optional>
#include <string_view>

#include "patch/parsed_patch.h"

namespace varek {

// Any thread. The MicroTonic reading, else (when it finds no entry at all)
// the loose reading. Never fails; the result may be empty, which applies as
// no change.
ParsedPatch import_drum_patch_text(std::string_view text);

// Any thread. "key = value" lines, values kept as written apart from the
// number rule; header lines ("MicroTonic...", "Microtonic...") and lines that
// start with "}" add nothing. A text with MicroTonic's drum-patch marker
// ("MicrotonicDrumPatchV3", either spelling) also reads its `Key: "value"`
// lines, without the quotes. Nothing when no entry was found; otherwise the
// patch with `is_microtonic` set, so that applying it converts MicroTonic's
// units.
std::optional<ParsedPatch> parse_microtonic_drum_patch(std::string_view text);

}  // namespace varek
