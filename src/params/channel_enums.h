#pragma once
// The choice lists of the channel parameters. A choice is stored as its
// position (hosts save the index), so the order of every list is part of the
// saved-state format and must never change. The names are the display texts
// and the names that patches use.
//
// Enums that a DSP unit switches on belong to that unit; only their names
// live here.

#include <array>
#include <cstdint>
#include <string_view>

// The enums that a DSP unit switches on are that unit's own; the parameter
// lists reuse them so the voice and the host agree on every index.
#include "dsp/braids_osc/braids_wave.h"
#include "dsp/click_type.h"
#include "dsp/cluster_oscillator.h"
#include "dsp/drive_type.h"
#include "dsp/filter_mode.h"
#include "dsp/filter_model.h"
#include "dsp/lfo_polarity.h"
#include "dsp/lfo_wave.h"
#include "dsp/noise_type.h"
#include "dsp/osc_wave.h"
#include "dsp/sync_division.h"

namespace varek {

enum class Archetype : std::uint8_t { Kick, Snare, HiHat, Clap, Tom, Cymbal, Percussion, Bass, FX };
inline constexpr std::array<std::string_view, 9> ARCHETYPE_NAMES = {
    "Kick", "Snare", "HiHat", "Clap", "Tom", "Cymbal", "Percussion", "Bass", "FX"};

enum class ChokeGroup : std::uint8_t { Off, A, B, C, D };
inline constexpr std::array<std::string_view, 5> CHOKE_GROUP_NAMES = {"Off", "A", "B", "C", "D"};

inline constexpr std::array<std::string_view, 3> DRIVE_TYPE_NAMES = {"Tanh", "Fold", "Asym"};

// Channel n's signal keys this channel's compressor.
enum class SidechainSource : std::uint8_t { Disabled, Ch1, Ch2, Ch3, Ch4, Ch5, Ch6, Ch7, Ch8 };
inline constexpr std::array<std::string_view, 9> SIDECHAIN_SOURCE_NAMES = {
    "Disabled", "Ch1", "Ch2", "Ch3", "Ch4", "Ch5", "Ch6", "Ch7", "Ch8"};

enum class SatTopology : std::uint8_t { PreFilter, PostFilter, DualStage, Parallel };
inline constexpr std::array<std::string_view, 4> SAT_TOPOLOGY_NAMES = {"PreFilter", "PostFilter", "DualStage",
                                                                       "Parallel"};

enum class HatMode : std::uint8_t { Normal, Closed, Open, Pedal };
inline constexpr std::array<std::string_view, 4> HAT_MODE_NAMES = {"Normal", "Closed", "Open", "Pedal"};

inline constexpr std::array<std::string_view, 9> FILTER_MODE_NAMES = {
    "LowPass", "HighPass", "BandPass", "Peaking", "LowShelf", "HighShelf", "Notch", "AllPass", "Peak"};

inline constexpr std::array<std::string_view, 12> FILTER_MODEL_NAMES = {
    "Standard", "ThreeOhThree", "LittleFatty", "Grandad",    "Japan",         "ChildGenius",
    "Comb",     "Ladder",       "ObXd",        "CutoffWarp", "ResonanceWarp", "SampleHold"};

inline constexpr std::array<std::string_view, 5> OSC_WAVE_NAMES = {"Sine", "Triangle", "Square", "Sawtooth",
                                                                   "Noise"};

enum class SynthType : std::uint8_t { Wave, Fm, Ring, Cluster, Braids, Granular };
inline constexpr std::array<std::string_view, 6> SYNTH_TYPE_NAMES = {"Wave",    "Fm",     "Ring",
                                                                     "Cluster", "Braids", "Granular"};

enum class PitchModMode : std::uint8_t { Decay, Sine, Random };
inline constexpr std::array<std::string_view, 3> PITCH_MOD_MODE_NAMES = {"Decay", "Sine", "Random"};

inline constexpr std::array<std::string_view, 3> CLUSTER_SET_NAMES = {"Classic808", "Cymbal", "Gamelan"};

inline constexpr std::array<std::string_view, 2> CLUSTER_WAVE_NAMES = {"Sine", "Square"};

inline constexpr std::array<std::string_view, 27> BRAIDS_WAVE_NAMES = {
    "CSaw",     "Morph",  "SawSq", "SinFold", "Buzz",     "TripleSaw",  "Harmo", "Fm",       "FeedFm",
    "ChaosFm",  "WTable", "WLine", "WMap",    "Swarm",    "TripleRing", "Toy",   "FltNoise", "TwinPk",
    "Particle", "Grain",  "Vosim", "Vowel",   "VowelFof", "ResLp",      "ResBp", "Lorenz",   "Rossler"};

inline constexpr std::array<std::string_view, 7> NOISE_TYPE_NAMES = {
    "White", "Pink", "Brown", "Metallic", "Velvet", "Sample", "KarplusStrong"};

enum class NoiseEnvMode : std::uint8_t { Exp, Linear, Mod };
inline constexpr std::array<std::string_view, 3> NOISE_ENV_MODE_NAMES = {"Exp", "Linear", "Mod"};

inline constexpr std::array<std::string_view, 8> DISTORT_ALGO_NAMES = {
    "ArcTan", "Tape", "Tube", "Fuzz", "Rectify", "HalfRect", "Diode", "FoldBack"};

inline constexpr std::array<std::string_view, 5> RING_WAVE_NAMES = {"Sine", "Triangle", "Square", "Saw",
                                                                    "Pulse"};

enum class ReverbMode : std::uint8_t { TinCan, Hall };
inline constexpr std::array<std::string_view, 2> REVERB_MODE_NAMES = {"TinCan", "Hall"};

inline constexpr std::array<std::string_view, 5> CLICK_TYPE_NAMES = {"Off", "Impulse", "NoiseBurst",
                                                                     "FmBurst", "Digital"};

enum class EnvCurve : std::uint8_t { Exp, Linear, Log };
inline constexpr std::array<std::string_view, 3> ENV_CURVE_NAMES = {"Exp", "Linear", "Log"};

inline constexpr std::array<std::string_view, 5> LFO_WAVE_NAMES = {"Sine", "Triangle", "Saw", "Square",
                                                                   "Random"};

inline constexpr std::array<std::string_view, 3> LFO_POLARITY_NAMES = {"Bipolar", "UniPlus", "UniMinus"};

inline constexpr std::array<std::string_view, 11> SYNC_DIVISION_NAMES = {
    "Div1_32", "Div1_16", "Div1_8T", "Div1_8", "Div1_4T", "Div1_4",
    "Div1_2T", "Div1_2",  "Div1_1",  "Div2_1", "Div4_1"};

}  // namespace varek
