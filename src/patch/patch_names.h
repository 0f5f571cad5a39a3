#pragma once
// The texts that stand for enumeration values in a patch. Each table lists,
// in index order, the name that capturing a layer writes, and further texts
// that select a value too (long and short forms, second names, the filter
// models' nicknames). A lookup compares whole texts, byte for byte and
// case-sensitive: "Square" is a wave, "square" is not. A text that no table
// entry matches selects index 0, which is why index 0's name doubles as the
// answer for anything unknown.

#include "models/lane_param.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace varek {

struct PatchNameAlias {
    std::string_view text;
    std::uint8_t index;
};

struct PatchNameTable {
    // Index order; what capture writes. Every entry is also accepted.
    std::span<const std::string_view> names;
    // Further accepted texts.
    std::span<const PatchNameAlias> aliases;
};

// Any thread. The index a text selects, or nothing when the table does not list it.
std::optional<int> find_patch_name(const PatchNameTable& table, std::string_view text);

// Any thread. The index a text selects; 0 when the table does not list it.
int parse_patch_name(const PatchNameTable& table, std::string_view text);

// Any thread. The name capture writes for an index; the first name for an
// index outside the list.
std::string_view patch_name_for_index(const PatchNameTable& table, int index);

// Any thread. A modulation slot's destination: a target's variant name, or
// one of the nicknames "Shape", "Color", "Timbre", "EqFreq", "EqGain",
// "OscFreq", "FilterFreq"; None for anything else.
LaneParam parse_mod_destination(std::string_view text);
// Any thread. The macro oscillator's wave 0..26; 0 for an unknown text.
int parse_braids_wave(std::string_view text);
// Any thread. The filter model 0..11; 0 for an unknown text.
int parse_filter_model(std::string_view text);

// The tables, one per enumeration. Keys that share an enumeration share its
// table, except the oscillators' pitch-modulation modes: only the first
// oscillator takes "Noise" for Random.
namespace patch_names {

extern const PatchNameTable ARCHETYPE;
extern const PatchNameTable CHOKE_GROUP;
extern const PatchNameTable DRIVE_TYPE;
extern const PatchNameTable SIDECHAIN_SOURCE;
extern const PatchNameTable SAT_TOPOLOGY;
extern const PatchNameTable HAT_MODE;
extern const PatchNameTable OSC_WAVE;
extern const PatchNameTable SYNTH_TYPE;
extern const PatchNameTable PITCH_MOD_MODE;       // "ModMode"
extern const PatchNameTable OSC2_PITCH_MOD_MODE;  // "Osc2ModMode"
extern const PatchNameTable CLUSTER_SET;
extern const PatchNameTable CLUSTER_WAVE;
extern const PatchNameTable BRAIDS_WAVE;
extern const PatchNameTable NOISE_TYPE;
extern const PatchNameTable NOISE_ENV_MODE;
extern const PatchNameTable FILTER_MODE;
extern const PatchNameTable FILTER_MODEL;
extern const PatchNameTable DISTORT_ALGO;
extern const PatchNameTable RING_WAVE;
extern const PatchNameTable REVERB_MODE;
extern const PatchNameTable CLICK_TYPE;
extern const PatchNameTable LFO_WAVE;
extern const PatchNameTable LFO_POLARITY;

}  // namespace patch_names

// Any thread. The modulation destinations' table: the 109 target names
// ("None" .. "Morph") and the seven nicknames.
const PatchNameTable& mod_destination_names();

}  // namespace varek
