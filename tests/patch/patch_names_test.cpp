/*
 * Tests the name tables that turn a patch's enum texts into parameter indices and back. A lookup
 * must match the whole text exactly, with aliases sharing one index. Every table named by the
 * patch vocabulary must round-trip each of its names and hold one name per value of its parameter.
 * Modulation destinations accept every lane parameter name plus some nicknames, and
 * patch_name_table finds a table from a text key.
 */
#include "patch/patch_names.h"

#include <gtest/gtest.h>

#include "patch/patch_keys.h"

namespace varek {
namespace {

namespace names = patch_names;

// parse_patch_name returns 0 for an unknown text, but 0 is also the index of real names such as
// Clean, so find_patch_name's nullopt is how the two are told apart. A change of case, an added
// space or an empty text never matches. A text is read per table: Noise is 2 in PITCH_MOD_MODE but
// unknown in OSC2_PITCH_MOD_MODE, where Random holds index 2.
TEST(PatchNames, LookupsAreExactAndCaseSensitiveWithIndexZeroForUnknownTexts) {
    struct Case {
        const PatchNameTable& table;
        const char* text;
        int index;
    };
    const Case cases[] = {
        {names::OSC_WAVE, "Square", 2},
        {names::OSC_WAVE, "square", 0},
        {names::OSC_WAVE, "Saw", 3},
        {names::OSC_WAVE, "Sawtooth", 3},
        {names::OSC_WAVE, " Saw", 0},
        {names::OSC_WAVE, "Saw ", 0},
        {names::OSC_WAVE, "", 0},
        {names::SYNTH_TYPE, "FM", 1},
        {names::SYNTH_TYPE, "Fm", 0},
        {names::SYNTH_TYPE, "Granular", 5},
        {names::PITCH_MOD_MODE, "Noise", 2},
        {names::OSC2_PITCH_MOD_MODE, "Noise", 0},
        {names::OSC2_PITCH_MOD_MODE, "Random", 2},
        {names::NOISE_ENV_MODE, "Lin", 1},
        {names::NOISE_ENV_MODE, "Linear", 1},
        {names::NOISE_TYPE, "KarplusStrong", 6},
        {names::FILTER_MODE, "Peak", 3},
        {names::FILTER_MODE, "SVFPeak", 8},
        {names::FILTER_MODE, "AllPass", 7},
        {names::FILTER_MODE, "AP", 7},
        {names::FILTER_MODEL, "Clean", 0},
        {names::FILTER_MODEL, "303", 1},
        {names::FILTER_MODEL, "ThreeOhThree", 1},
        {names::FILTER_MODEL, "Moog", 2},
        {names::FILTER_MODEL, "OB-Xd", 8},
        {names::FILTER_MODEL, "OBXd", 8},
        {names::FILTER_MODEL, "ObXd", 8},
        {names::FILTER_MODEL, "ResWarp", 10},
        {names::FILTER_MODEL, "S&H", 11},
        {names::DISTORT_ALGO, "Diode", 6},
        {names::LFO_WAVE, "Tri", 1},
        {names::LFO_WAVE, "Triangle", 1},
        {names::LFO_WAVE, "S&H", 4},
        {names::LFO_WAVE, "SampleHold", 4},
        {names::LFO_WAVE, "Random", 4},
        {names::LFO_POLARITY, "Uni-", 2},
        {names::CHOKE_GROUP, "D", 4},
        {names::CHOKE_GROUP, "E", 0},
        {names::CHOKE_GROUP, "AB", 0},
        {names::SIDECHAIN_SOURCE, "Ch8", 8},
        {names::SIDECHAIN_SOURCE, "Ch9", 0},
        {names::SIDECHAIN_SOURCE, "Ch0", 0},
        {names::ARCHETYPE, "FX", 8},
        {names::CLICK_TYPE, "FmBurst", 3},
        {names::RING_WAVE, "Pulse", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_patch_name(c.table, c.text), c.index) << c.text;
    EXPECT_EQ(find_patch_name(names::OSC_WAVE, "square"), std::nullopt);
    EXPECT_EQ(parse_filter_model("Moog"), 2);
    // Braids wave names follow the same exact, case-sensitive rule.
    EXPECT_EQ(parse_braids_wave("Rossler"), 26);
    EXPECT_EQ(parse_braids_wave("rossler"), 0);
}

// Each name must be found at its own index, so no earlier entry in a table may repeat a later one,
// and patch_name_for_index must give the name back.
TEST(PatchNames, EveryWrittenNameSelectsItsOwnIndex) {
    for (const PatchKey& key : patch_vocabulary()) {
        if (key.form != PatchValueForm::Name) continue;
        for (std::size_t i = 0; i < key.names->names.size(); ++i) {
            EXPECT_EQ(find_patch_name(*key.names, key.names->names[i]), int(i)) << key.key;
            EXPECT_EQ(patch_name_for_index(*key.names, int(i)), key.names->names[i]);
        }
        // One name per value of the parameter.
        ChannelParams channel;
        // A parameter with step_count steps has step_count + 1 values, read here from layer A of a
        // default channel.
        EXPECT_EQ(int(key.names->names.size()), key.param(channel, channel.layer_a).step_count() + 1)
            << key.key;
        // An index past the end of the table falls back to the first name rather than failing.
        EXPECT_EQ(patch_name_for_index(*key.names, 999), key.names->names.front());
    }
}

TEST(PatchNames, ModulationDestinationsTakeEveryTargetNameAndSevenNicknames) {
    // Each lane parameter's own name must parse back to that same parameter.
    for (std::size_t i = 0; i < LANE_PARAM_COUNT; ++i) {
        const auto param = static_cast<LaneParam>(i);
        EXPECT_EQ(parse_mod_destination(lane_param_name(param)), param);
    }
    struct Case {
        const char* text;
        LaneParam param;
    };
    // Nicknames map onto lane parameters, such as Shape to OscPwm and OscFreq to Pitch; an
    // unknown, empty or wrongly cased text gives LaneParam::None.
    const Case cases[] = {{"OscDecay", LaneParam::OscDecay},
                          {"Shape", LaneParam::OscPwm},
                          {"Color", LaneParam::BraidsColor},
                          {"Timbre", LaneParam::BraidsTimbre},
                          {"EqFreq", LaneParam::EqMidFreq},
                          {"EqGain", LaneParam::EqMidGain},
                          {"OscFreq", LaneParam::Pitch},
                          {"FilterFreq", LaneParam::Filter},
                          {"Morph", LaneParam::Morph},
                          {"Cutoff", LaneParam::None},
                          {"", LaneParam::None},
                          {"morph", LaneParam::None}};
    for (const Case& c : cases) EXPECT_EQ(parse_mod_destination(c.text), c.param) << c.text;
}

TEST(PatchNames, TextKeysFindTheirTables) {
    EXPECT_EQ(patch_name_table("OscWave"), &names::OSC_WAVE);
    EXPECT_EQ(patch_name_table("NEnvMod"), &names::NOISE_ENV_MODE);
    EXPECT_EQ(patch_name_table("Osc2ModMode"), &names::OSC2_PITCH_MOD_MODE);
    // A modulation destination key gets the shared destination table, while a key for a plain
    // number (OscDcy) or a wrongly cased key gets nullptr.
    EXPECT_EQ(patch_name_table("Me2M15Dest"), &mod_destination_names());
    EXPECT_EQ(patch_name_table("OscDcy"), nullptr);
    EXPECT_EQ(patch_name_table("oscwave"), nullptr);
}

}  // namespace
}  // namespace varek
