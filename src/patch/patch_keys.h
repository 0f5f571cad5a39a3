#pragma once
// The patch key vocabulary: every key a channel patch may carry, the map it
// lives in, the parameter it stands for and the form its value is stored in.
// Patches travel in project files, drum-patch files and undo snapshots, so
// the key texts are part of those formats and never change. They are
// irregular on purpose ("FMAmt" but "OscFmDecay", "Mix" for noise layer 1's
// level beside "NoiseLayerMix"): they are matched exactly.
//
// 196 fixed keys (160 numbers, 36 names) and 120 modulation-slot keys
// ("Lfo1M{n}Dest" / "Lfo1M{n}Amt", likewise "Lfo2", "Me1", "Me2", n = 1..15
// without leading zeros): 316 in all. "LFO Sync", "LFO Div" and "ME Curve"
// have no key and never travel in a patch.

#include "framework/params/param.h"
#include "params/channel_params.h"
#include "patch/patch_names.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace varek {

// How a key's value is stored.
enum class PatchValueForm : std::uint8_t {
    Plain,   // a float parameter's plain value, in its own unit, in `params`
    Switch,  // a bool parameter as 1 or 0, in `params`
    Whole,   // an integer parameter as a float, in `params`
    Name,    // an enumeration's value name, in `enums`
};

// Which parameter group a key stands for.
enum class PatchKeyScope : std::uint8_t {
    Layer,          // the chosen voice layer's parameter
    Channel,        // the channel's own parameter; captured with layer A only
    ChannelShared,  // the channel's own parameter, captured with either layer (ChokeGroup)
};

using PatchParamAccess = Param& (*)(ChannelParams& channel, VoiceLayerParams& layer, std::size_t slot);

struct PatchKey {
    std::string_view key;
    PatchValueForm form;
    PatchKeyScope scope;
    // The name table of a Name key; null otherwise.
    const PatchNameTable* names;
    PatchParamAccess access;
    // The modulation slot (0..14) of a slot key; 0 otherwise.
    std::uint8_t slot;

    // Any thread. The parameter this key stands for in `layer` of `channel`.
    Param& param(ChannelParams& channel, VoiceLayerParams& layer) const {
        return access(channel, layer, slot);
    }
};

inline constexpr std::size_t PATCH_KEY_COUNT = 316;

// Any thread. The 316 keys: the layer's own, oscillator, oscillator 2, noise,
// noise 2, filter, effects, LFOs and envelopes with their slots, then the
// channel's.
std::span<const PatchKey> patch_vocabulary();

// Any thread. The entry of a key (exact, case-sensitive), or null.
const PatchKey* find_patch_key(std::string_view key);

// Any thread. The name table that a text-valued key uses: a Name key of the
// vocabulary, or "NEnvMod", which patch apply reads in place of "NEnvMode";
// null for any other key.
const PatchNameTable* patch_name_table(std::string_view key);

// Any thread. The layer a selector picks: 0 is layer A, any other value B.
inline VoiceLayerParams& patch_layer(ChannelParams& channel, std::uint8_t layer) {
    return layer == 0 ? channel.layer_a : channel.layer_b;
}

}  // namespace varek
