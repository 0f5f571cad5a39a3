#pragma once
// How an imported key and value enter a patch: as a number when the value's
// numeric part reads as one ("440 Hz" -> 440), else as text.

#include <string_view>

#include "patch/parsed_patch.h"

namespace varek {

// Any thread. Stores `value` under `key`: its numeric part (the value cut
// after its last numeric character, "." or "-") in `params` when that reads
// as a finite number, else the whole value text in `enums`. A later value
// replaces the earlier one in the map it goes to; the other map keeps its
// entry.
void store_patch_value(ParsedPatch& patch, std::string_view key, std::string_view value);

// Any thread. store_patch_value for values from MicroTonic, which writes the
// oscillator/noise balance as one value, "Mix: 88.15 / 11.84" (percent of
// each). Our "Mix" key is the noise level, so such a value stores its noise
// share (11.84); every other value goes to store_patch_value unchanged.
void store_microtonic_patch_value(ParsedPatch& patch, std::string_view key, std::string_view value);

}  // namespace varek
