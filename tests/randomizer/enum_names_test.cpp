// Every text a random patch writes is one the patch name tables accept for
// its key, so applying it never falls back to a table's first value by
// accident. The lists are the accepted texts per key.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "models/lane_param.h"
#include "patch_sampler.h"

namespace varek::test {
namespace {

using Names = std::set<std::string>;

// Shared by OscWave and Osc2Wave. Alias spellings such as Saw and Sawtooth are both listed, since
// only membership is tested.
const Names OSC_WAVES = {"Sine", "Triangle", "Square", "Sawtooth", "Saw", "Noise"};
const Names SYNTH_TYPES = {"Wave", "FM", "Ring", "Cluster", "Braids", "Granular"};
const Names BRAIDS_WAVES = {"CSaw",       "Morph",    "SawSq",    "SinFold", "Buzz",     "TripleSaw", "Harmo",
                            "Fm",         "FeedFm",   "ChaosFm",  "WTable",  "WLine",    "WMap",      "Swarm",
                            "TripleRing", "Toy",      "FltNoise", "TwinPk",  "Particle", "Grain",     "Vosim",
                            "Vowel",      "VowelFof", "ResLp",    "ResBp",   "Lorenz",   "Rossler"};
// Shared by the main filter's mode and the noise filter's mode.
const Names FILTER_MODES = {"LP", "HP", "BP", "Peak", "LS", "HS", "Notch", "AP", "AllPass", "SVFPeak"};
const Names FILTER_MODELS = {"CleanSVF",      "Clean",   "Diode",      "303",    "ThreeOhThree", "Moog",
                             "LittleFatty",   "Vintage", "Grandad",    "Korg35", "Japan",        "Formant",
                             "ChildGenius",   "Comb",    "Ladder",     "OBXd",   "OB-Xd",        "CutoffWarp",
                             "ResonanceWarp", "ResWarp", "SampleHold", "S&H"};
const Names NOISE_TYPES = {"White", "Pink", "Brown", "Metallic", "Velvet", "Sample", "KarplusStrong"};
// Short and long spellings of the same LFO shapes are both accepted.
const Names LFO_WAVES = {"Sine", "Tri",    "Triangle", "Saw",        "Sawtooth",
                         "Sqr",  "Square", "S&H",      "SampleHold", "Random"};

// Built once, on first call, as a function-local static. Any text key missing from it fails the
// test below unless it is a destination key.
const std::map<std::string, Names>& accepted_texts() {
    static const std::map<std::string, Names> table = {
        {"Archetype", {"Kick", "Snare", "HiHat", "Clap", "Tom", "Cymbal", "Percussion", "Bass", "FX"}},
        {"OscWave", OSC_WAVES},
        {"Osc2Wave", OSC_WAVES},
        {"SynthType", SYNTH_TYPES},
        {"OscBraidsWave", BRAIDS_WAVES},
        {"Osc2BraidsWave", BRAIDS_WAVES},
        {"OscClusterRatios", {"Classic808", "Cymbal", "Gamelan"}},
        {"OscClusterWave", {"Sine", "Square"}},
        {"ModMode", {"Decay", "Sine", "Random", "Noise"}},
        {"NoiseType", NOISE_TYPES},
        {"FilMode", FILTER_MODES},
        {"NFilMod", FILTER_MODES},
        {"FilModel", FILTER_MODELS},
        {"ClickType", {"Off", "Impulse", "NoiseBurst", "FmBurst", "Digital"}},
        {"Lfo1Wave", LFO_WAVES},
        {"Lfo2Wave", LFO_WAVES},
    };
    return table;
}

// Modulation destination keys start with Lfo1M, Lfo2M, Me1M or Me2M and end with Dest. Me1M1Dest
// qualifies; Me1M1Amt does not.
bool is_destination_key(const std::string& key) {
    return (key.starts_with("Lfo1M") || key.starts_with("Lfo2M") || key.starts_with("Me1M") ||
            key.starts_with("Me2M")) &&
           key.ends_with("Dest");
}

bool accepted_destination(const std::string& text) {
    static const Names ALIASES = {"Shape", "Color", "Timbre", "EqFreq", "EqGain", "OscFreq", "FilterFreq"};
    // A destination text passes when lane_param_from_name resolves it or when it is one of the
    // listed alias names.
    return lane_param_from_name(text).has_value() || ALIASES.contains(text);
}

TEST(RandomPatchTexts, EveryTextIsAcceptedForItsKey) {
    const auto& table = accepted_texts();
    for (Archetype archetype : ALL_ARCHETYPES) {
        for (RandomStyle style : CONCRETE_STYLES) {
            for (const auto& [key, texts] : sampled(archetype, style).texts) {
                SCOPED_TRACE(label(archetype, style) + " " + key);
                for (const std::string& value : texts) {
                    // Destinations are checked before the table lookup because the table has no
                    // rows for them.
                    if (is_destination_key(key)) {
                        EXPECT_TRUE(accepted_destination(value)) << value;
                        continue;
                    }
                    const auto names = table.find(key);
                    // ASSERT ends the test at the first text key with no table, since
                    // names->second would otherwise read the end iterator.
                    ASSERT_NE(names, table.end()) << "a text key with no name table";
                    EXPECT_TRUE(names->second.contains(value)) << value;
                }
            }
        }
    }
}

}  // namespace
}  // namespace varek::test
