/*
 * Turns the texts a patch stores for enumeration values into indexes and back. Each table pairs a
 * span of names in index order with a span of extra accepted texts. Most tables reuse a
 * parameter's own choice-name list through listed() and have no aliases; a few use the local text
 * lists and alias lists below. find_patch_name searches names and then aliases, parse_patch_name
 * turns a miss into 0, and patch_name_for_index maps an index back to its name. The
 * modulation-destination table is assembled on its first request from the lane-parameter name
 * list.
 */
#include "patch/patch_names.h"

#include "params/channel_enums.h"

namespace varek {

namespace {

// Builds a table with an empty alias span. The span only refers to `names`, so the array must
// outlive the table; every caller here passes an array with static storage.
template <std::size_t N>
constexpr PatchNameTable listed(const std::array<std::string_view, N>& names) {
    return {names, {}};
}

// Lists whose written names differ from the parameters' own choice names.
constexpr std::array<std::string_view, 6> SYNTH_TYPE_TEXTS = {"Wave",    "FM",     "Ring",
                                                              "Cluster", "Braids", "Granular"};
constexpr std::array<std::string_view, 3> NOISE_ENV_MODE_TEXTS = {"Exp", "Lin", "Mod"};
constexpr std::array<std::string_view, 9> FILTER_MODE_TEXTS = {"LP", "HP",    "BP", "Peak",   "LS",
                                                               "HS", "Notch", "AP", "SVFPeak"};
constexpr std::array<std::string_view, 12> FILTER_MODEL_TEXTS = {
    "CleanSVF", "Diode",  "Moog", "Vintage",    "Korg35",        "Formant",
    "Comb",     "Ladder", "OBXd", "CutoffWarp", "ResonanceWarp", "SampleHold"};
constexpr std::array<std::string_view, 5> LFO_WAVE_TEXTS = {"Sine", "Tri", "Saw", "Sqr", "S&H"};
constexpr std::array<std::string_view, 3> LFO_POLARITY_TEXTS = {"Bi", "Uni+", "Uni-"};

// Alias indexes point into the table's names list, and the text written back for them is always
// the listed name at that index.
constexpr PatchNameAlias OSC_WAVE_ALIASES[] = {{"Saw", 3}};
constexpr PatchNameAlias PITCH_MOD_MODE_ALIASES[] = {{"Noise", 2}};
constexpr PatchNameAlias NOISE_ENV_MODE_ALIASES[] = {{"Linear", 1}};
// Selects 7, which is written back as "AP".
constexpr PatchNameAlias FILTER_MODE_ALIASES[] = {{"AllPass", 7}};
// The nicknames the filter models go by elsewhere, and the parameter's own
// names ("ObXd" differs from the written "OBXd" only in case; both mean 8).
constexpr PatchNameAlias FILTER_MODEL_ALIASES[] = {
    {"Clean", 0},       {"303", 1},   {"ThreeOhThree", 1}, {"LittleFatty", 2}, {"Grandad", 3}, {"Japan", 4},
    {"ChildGenius", 5}, {"OB-Xd", 8}, {"ObXd", 8},         {"ResWarp", 10},    {"S&H", 11}};
// Both "SampleHold" and "Random" select 4, so either one is written back as "S&H".
constexpr PatchNameAlias LFO_WAVE_ALIASES[] = {
    {"Triangle", 1}, {"Sawtooth", 2}, {"Square", 3}, {"SampleHold", 4}, {"Random", 4}};
// Stores LaneParam values narrowed to the uint8_t alias index, so each destination used here must
// be below 256.
constexpr PatchNameAlias MOD_DESTINATION_ALIASES[] = {
    {"Shape", std::uint8_t(LaneParam::OscPwm)},        {"Color", std::uint8_t(LaneParam::BraidsColor)},
    {"Timbre", std::uint8_t(LaneParam::BraidsTimbre)}, {"EqFreq", std::uint8_t(LaneParam::EqMidFreq)},
    {"EqGain", std::uint8_t(LaneParam::EqMidGain)},    {"OscFreq", std::uint8_t(LaneParam::Pitch)},
    {"FilterFreq", std::uint8_t(LaneParam::Filter)}};

}  // namespace

namespace patch_names {

// constinit makes every table constant-initialised, so code running during other static
// initialisation already sees filled spans.
constinit const PatchNameTable ARCHETYPE = listed(ARCHETYPE_NAMES);
constinit const PatchNameTable CHOKE_GROUP = listed(CHOKE_GROUP_NAMES);
constinit const PatchNameTable DRIVE_TYPE = listed(DRIVE_TYPE_NAMES);
constinit const PatchNameTable SIDECHAIN_SOURCE = listed(SIDECHAIN_SOURCE_NAMES);
constinit const PatchNameTable SAT_TOPOLOGY = listed(SAT_TOPOLOGY_NAMES);
constinit const PatchNameTable HAT_MODE = listed(HAT_MODE_NAMES);
constinit const PatchNameTable OSC_WAVE = {OSC_WAVE_NAMES, OSC_WAVE_ALIASES};
constinit const PatchNameTable SYNTH_TYPE = listed(SYNTH_TYPE_TEXTS);
constinit const PatchNameTable PITCH_MOD_MODE = {PITCH_MOD_MODE_NAMES, PITCH_MOD_MODE_ALIASES};
constinit const PatchNameTable OSC2_PITCH_MOD_MODE = listed(PITCH_MOD_MODE_NAMES);
constinit const PatchNameTable CLUSTER_SET = listed(CLUSTER_SET_NAMES);
constinit const PatchNameTable CLUSTER_WAVE = listed(CLUSTER_WAVE_NAMES);
constinit const PatchNameTable BRAIDS_WAVE = listed(BRAIDS_WAVE_NAMES);
constinit const PatchNameTable NOISE_TYPE = listed(NOISE_TYPE_NAMES);
constinit const PatchNameTable NOISE_ENV_MODE = {NOISE_ENV_MODE_TEXTS, NOISE_ENV_MODE_ALIASES};
constinit const PatchNameTable FILTER_MODE = {FILTER_MODE_TEXTS, FILTER_MODE_ALIASES};
constinit const PatchNameTable FILTER_MODEL = {FILTER_MODEL_TEXTS, FILTER_MODEL_ALIASES};
constinit const PatchNameTable DISTORT_ALGO = listed(DISTORT_ALGO_NAMES);
constinit const PatchNameTable RING_WAVE = listed(RING_WAVE_NAMES);
constinit const PatchNameTable REVERB_MODE = listed(REVERB_MODE_NAMES);
constinit const PatchNameTable CLICK_TYPE = listed(CLICK_TYPE_NAMES);
constinit const PatchNameTable LFO_WAVE = {LFO_WAVE_TEXTS, LFO_WAVE_ALIASES};
constinit const PatchNameTable LFO_POLARITY = listed(LFO_POLARITY_TEXTS);

}  // namespace patch_names

// The language makes this static's first-call initialisation thread-safe. Later calls return the
// same table.
const PatchNameTable& mod_destination_names() {
    // Built on first use: the target names live with the target model.
    static const PatchNameTable table{lane_param_name_list(), MOD_DESTINATION_ALIASES};
    return table;
}

std::optional<int> find_patch_name(const PatchNameTable& table, std::string_view text) {
    // Names are searched before aliases, and within each list the first equal entry wins. An alias
    // that repeats a listed name therefore never decides the result.
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        if (table.names[i] == text) return int(i);
    }
    for (const PatchNameAlias& alias : table.aliases) {
        if (alias.text == text) return alias.index;
    }
    return std::nullopt;
}

int parse_patch_name(const PatchNameTable& table, std::string_view text) {
    // A caller cannot tell an unknown text from a text that names index 0.
    return find_patch_name(table, text).value_or(0);
}

std::string_view patch_name_for_index(const PatchNameTable& table, int index) {
    // Needs at least one name. Any out-of-range index, negative or too large, falls back to index
    // 0's name: -1 or 9 on FILTER_MODE both give "LP".
    if (index < 0 || std::size_t(index) >= table.names.size()) return table.names.front();
    return table.names[std::size_t(index)];
}

LaneParam parse_mod_destination(std::string_view text) {
    // An unknown text gives the LaneParam whose value is 0.
    return static_cast<LaneParam>(parse_patch_name(mod_destination_names(), text));
}

int parse_braids_wave(std::string_view text) {
    return parse_patch_name(patch_names::BRAIDS_WAVE, text);
}

int parse_filter_model(std::string_view text) {
    return parse_patch_name(patch_names::FILTER_MODEL, text);
}

}  // namespace varek
