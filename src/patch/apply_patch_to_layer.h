#pragma once
// Writes a patch into one voice layer of a channel through a parameter
// setter, so that every change reaches the host as an editor edit does. It is
// the end of every road that loads a sound into a channel: project load and
// undo, drum-patch and MicroTonic files, pasting a layer, the randomizers.
//
// For each key of the vocabulary the patch holds, in a fixed order, one
// normalised set of the key's parameter; keys the patch lacks change
// nothing, keys nobody knows are ignored. Besides the vocabulary it reads:
//   "EQFreq", "EQGain"       the mid band's frequency and gain; read after
//                            "EQMidFreq" / "EQMidGain", so they win
//   "NEnvMod"                noise 1's envelope mode, read in place of "NEnvMode"
//   "NStereo" as a text      on exactly for "On"; the number is read only
//                            when the text map lacks the key
//   "OscVel", "NVel", "ModVel"  MicroTonic velocity amounts (v / 200), read
//                            last and only from MicroTonic patches
// MicroTonic patches (`is_microtonic`) have their units converted: decays
// x 2/3 (the noise decays only for an exponential envelope), "Mix" and "Pan"
// / 100, "ModAmt" from +-96 to +-48 semitones, "ModRate" from MicroTonic's
// rate by the pitch-modulation mode.
//
// A text that its name table does not list selects index 0. A number that is
// not finite counts as absent: it changes nothing. Values outside a
// parameter's range end at the range's nearer end.

#include "framework/params/param_setter.h"
#include "params/channel_params.h"
#include "patch/parsed_patch.h"

#include <cstdint>

namespace varek {

// GUI thread (any thread that owns the parameters, with a DirectParamSetter).
// Layer A when `layer` is 0, else layer B. The channel's own keys (Archetype,
// ChokeGroup, ...) set the channel whichever layer is chosen. Each set is
// plain unless `gesture` asks for a begin/end around it.
void apply_patch_to_layer(ParamSetter& setter, ChannelParams& channel, const ParsedPatch& patch,
                          std::uint8_t layer, SetGesture gesture = SetGesture::None);

}  // namespace varek
