// Every number a random patch carries lies in the range its recipe, variant
// and style give (the union over the variants), and over many seeded patches
// the observed extremes come near both ends of that range, so a shifted or
// narrowed draw shows as well as one out of bounds. Values are on the
// parameters' scales (resonance and transient shaping as fractions).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "patch_sampler.h"

namespace varek::test::key_ranges_test {
namespace {

// One bit per concrete style, so one row can cover several styles. ALL is 31, the five bits
// together, and ALL & ~CLEAN is 30.
enum StyleBits : unsigned { CLEAN = 1, ANALOG = 2, DIGITAL = 4, INDUSTRIAL = 8, CHAOS = 16, ALL = 31 };

unsigned bit(RandomStyle style) {
    // Shifts 1 by the style's value minus one, so a style valued 3 gives 1 << 2 = 4, DIGITAL's
    // bit. The masks line up only while the concrete styles take values 1 to 5 in the order CLEAN,
    // ANALOG, DIGITAL, INDUSTRIAL, CHAOS.
    return 1u << (static_cast<unsigned>(style) - 1);
}

// Equal-tempered pitch of a MIDI note, in 32-bit floats.
float note_hz(int note) {
    // Rows built with this bound tuned pitches exactly at note frequencies, matching the rules
    // test's sets.
    return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f);
}

// Rows reached only through a rare branch check their bounds alone; their
// ends are measured by a test of their own.
enum Ends : bool { BOUNDS_ONLY = false, REACHED = true };

// One expected range for a key: inclusive bounds, the styles it applies to, and whether both ends
// must be approached.
struct Range {
    const char* key;
    // Inclusive lower bound; when lo equals hi, the row fixes a single value that every patch must
    // write exactly.
    float lo;
    float hi;
    // Defaults to every style; several rows for one key divide the styles between them.
    unsigned styles = ALL;
    // REACHED rows must come within END_TOLERANCE of both ends, while BOUNDS_ONLY rows are held to
    // their bounds alone.
    Ends ends = REACHED;
};

// Base defaults and the modulation tail, for keys the recipe leaves alone.
const std::vector<Range> COMMON = {
    {"Level", 0.8f, 0.8f},
    {"Pan", -0.1f, 0.1f},
    {"DistAmt", 0.f, 0.f},
    {"BitCrush", 0.f, 0.f},
    {"FreqShift", 0.f, 0.f},
    {"FreqShiftMix", 0.f, 0.f},
    {"PhaserMix", 0.f, 0.f},
    {"ChorusMix", 0.f, 0.f},
    {"DelaySend", 0.f, 0.f},
    {"RevSend", 0.f, 0.f},
    {"FilFreq", 18000.f, 18000.f},
    {"FilRes", 0.f, 0.f},
    {"EQLow", 0.f, 0.f},
    {"EQMidGain", 0.f, 0.f},
    {"EQHigh", 0.f, 0.f},
    {"Osc2Enable", 0.f, 0.f},
    {"Noise2Enable", 0.f, 0.f},
    {"OscPwm", 0.5f, 0.5f},
    {"OscSync", 1.f, 1.f},
    {"OscSubLevel", 0.f, 0.f},
    {"OscSubBypass", 1.f, 1.f},
    {"OscTimbre", 0.5f, 0.5f},
    {"OscColor", 0.5f, 0.5f},
    {"Osc2Timbre", 0.5f, 0.5f},
    {"Osc2Color", 0.5f, 0.5f},
    {"RingModMix", 0.f, 0.f},
    {"WidenerAmt", 0.f, 0.f},
    {"ClickLevel", 0.f, 0.f},
    {"ClickTune", 1000.f, 1000.f},
    {"ClickDuration", 2.f, 2.f},
    {"WireMix", 0.f, 0.f},
    {"WireTune", 200.f, 200.f},
    {"WireTension", 0.4f, 0.4f},
    {"WireDamping", 0.4f, 0.4f},
    {"NColor", 50.f, 50.f},
    {"TransAttack", 0.f, 0.f},
    {"TransSustain", 0.f, 0.f},
    {"CompThresh", 0.f, 0.f},
    {"CompRatio", 1.f, 1.f},
    {"FeedbackAmt", 0.f, 0.f},
    {"Lfo1M2Amt", 0.f, 0.f},
    {"Lfo1M3Amt", 0.f, 0.f},
    {"Lfo1M4Amt", 0.f, 0.f},
    {"Lfo2M2Amt", 0.f, 0.f},
    {"Lfo2M3Amt", 0.f, 0.f},
    {"Lfo2M4Amt", 0.f, 0.f},
    {"Me1M2Amt", 0.f, 0.f},
    {"Me1M3Amt", 0.f, 0.f},
    {"Me1M4Amt", 0.f, 0.f},
    {"Me2M1Amt", 0.f, 0.f},
    {"Me2M2Amt", 0.f, 0.f},
    {"Me2M3Amt", 0.f, 0.f},
    {"Me2M4Amt", 0.f, 0.f},
    // LFO 1 movement: the base rate 1 or the style's rate band.
    {"Lfo1Rate", 0.5f, 8.f, CLEAN | DIGITAL | CHAOS},
    {"Lfo1Rate", 0.1f, 2.f, ANALOG},
    {"Lfo1Rate", 1.f, 20.f, INDUSTRIAL},
    {"Lfo1M1Amt", 0.f, 50.f, ALL & ~CLEAN},
    {"Lfo1M1Amt", 0.f, 50.f, CLEAN, BOUNDS_ONLY},  // one Clean patch in ten moves
    // Envelope 1 sweep (absent when the tail draws none).
    {"Me1Attack", 0.f, 0.5f},
    {"Me1Decay", 0.1f, 1.5f},
    {"Me1Sustain", 0.f, 0.f},
    {"Me1Release", 0.1f, 1.f},
    {"Me1M1Amt", 0.f, 90.f},
    // Sample-and-hold LFO 2: always in Chaos, sometimes in Digital.
    {"Lfo2Rate", 1.f, 1.f, CLEAN | ANALOG | INDUSTRIAL},
    {"Lfo2Rate", 1.f, 12.f, DIGITAL},
    {"Lfo2Rate", 4.f, 12.f, CHAOS},
    {"Lfo2M1Amt", 0.f, 0.f, CLEAN | ANALOG | INDUSTRIAL},
    {"Lfo2M1Amt", 0.f, 40.f, DIGITAL},
    {"Lfo2M1Amt", 15.f, 40.f, CHAOS},
};

// Any key listed here replaces COMMON's rows for kicks; the Level rows, for example, override
// COMMON's fixed 0.8. For each key listed, the rows together must cover every style, or a style
// without a row fails.
const std::vector<Range> KICK = {
    {"Level", 0.6f, 0.8f, INDUSTRIAL},  // drive above 50 lowers the level
    {"Level", 0.8f, 0.8f, ALL & ~INDUSTRIAL},
    {"OscAtk", 0.5f, 0.5f},
    {"OscDcy", 400.f, 1200.f, INDUSTRIAL},
    {"OscDcy", 200.f, 900.f, CLEAN},
    {"OscDcy", 250.f, 900.f, ANALOG | DIGITAL | CHAOS},
    {"ModAmt", 30.f, 90.f},
    {"ModRate", 20.f, 55.f},
    {"OscFreq", 34.f, 70.f},
    {"OscTimbre", 0.5f, 0.5f, CLEAN},
    {"OscTimbre", 0.3f, 0.6f, ALL & ~CLEAN},
    {"OscColor", 0.5f, 0.5f, CLEAN},
    {"OscColor", 0.3f, 0.6f, ALL & ~CLEAN},
    {"ClickLevel", 0.25f, 0.65f},
    {"ClickTune", 600.f, 2500.f},
    {"ClickDuration", 2.f, 8.f},
    {"Mix", 0.1f, 0.25f, INDUSTRIAL},
    {"Mix", 0.f, 0.15f, ALL & ~INDUSTRIAL},
    {"NFilFrq", 800.f, 4000.f},
    {"NEnvAtk", 0.f, 0.f},
    {"NEnvDcy", 5.f, 60.f},
    {"DistAmt", 15.f, 55.f, INDUSTRIAL},
    {"DistAmt", 4.f, 18.f, ANALOG},
    {"DistAmt", 0.f, 5.f, CLEAN},
    {"DistAmt", 2.f, 12.f, DIGITAL | CHAOS},
    {"FilFreq", 6000.f, 18000.f},
    {"FilRes", 0.f, 0.08f},
    {"EQLow", 2.f, 6.f},
    {"EQMidFreq", 300.f, 600.f},
    {"EQMidGain", -4.f, 0.f},
    {"EQHigh", -3.f, 0.f},
    {"CompThresh", 0.f, 0.f, CLEAN},
    {"CompThresh", -18.f, -6.f, ALL & ~CLEAN},
    {"CompRatio", 1.f, 1.f, CLEAN},
    {"CompRatio", 2.f, 4.f, ALL & ~CLEAN},
    {"TransAttack", 0.f, 0.f, CLEAN},
    {"TransAttack", 0.01f, 0.08f, ALL & ~CLEAN},
    {"TransSustain", 0.f, 0.f, CLEAN},
    {"TransSustain", 0.2f, 0.6f, ALL & ~CLEAN},
    {"MetalTune", 200.f, 1200.f, INDUSTRIAL},
    {"MetalFb", 0.3f, 0.7f, INDUSTRIAL},
    {"MetalDamp", 0.2f, 0.6f, INDUSTRIAL},
    {"BitCrush", 5.f, 25.f, INDUSTRIAL},
    {"BitCrush", 0.f, 0.f, ALL & ~INDUSTRIAL},
};

// Snare pitches run from the plain floor of 140 Hz up to note 63, about 311.1 Hz, the top of the
// tuned triangle range.
const std::vector<Range> SNARE = {
    {"OscAtk", 0.5f, 0.5f},
    {"OscDcy", 80.f, 350.f},
    {"ModAmt", 15.f, 40.f},
    {"ModRate", 30.f, 70.f},
    {"OscFreq", 140.f, note_hz(63)},  // plain 140..300; tuned up to note 63
    {"WireMix", 0.f, 0.65f},
    {"Mix", 0.3f, 0.85f, INDUSTRIAL},
    {"Mix", 0.3f, 0.65f, CLEAN},
    {"Mix", 0.3f, 0.7f, ANALOG | DIGITAL | CHAOS},
    {"OscTimbre", 0.4f, 0.75f},
    {"OscColor", 0.4f, 0.8f},
    {"ClickLevel", 0.15f, 0.5f},
    {"ClickTune", 2000.f, 6000.f},
    {"ClickDuration", 1.f, 4.f},
    {"MetalTune", 1500.f, 6000.f, DIGITAL},
    {"MetalFb", 0.2f, 0.5f, DIGITAL},
    {"MetalDamp", 0.1f, 0.4f, DIGITAL},
    {"NFilFrq", 250.f, 900.f},
    {"NFilQ", 0.5f, 2.f},
    {"NEnvAtk", 0.f, 0.f},
    {"NEnvDcy", 80.f, 450.f},
    {"NColor", 40.f, 70.f},
    {"WireTune", 150.f, 500.f},
    {"WireTension", 0.2f, 0.7f},
    {"WireDamping", 0.2f, 0.6f},
    {"Me1Attack", 0.f, 0.f},
    {"Me1Decay", 0.05f, 0.3f},
    {"Me1Sustain", 0.f, 0.f},
    {"Me1Release", 0.05f, 0.2f},
    {"Me1M1Amt", 20.f, 50.f},
    {"DistAmt", 15.f, 45.f, INDUSTRIAL},
    {"DistAmt", 3.f, 15.f, ANALOG},
    {"DistAmt", 0.f, 0.f, CLEAN},
    {"DistAmt", 0.f, 8.f, DIGITAL | CHAOS},
    {"FilFreq", 60.f, 180.f},
    {"FilRes", 0.f, 0.05f},
    {"EQLow", -2.f, 2.f},
    {"EQMidFreq", 1500.f, 3500.f},
    {"EQMidGain", 0.f, 4.f},
    {"EQHigh", 0.f, 4.f},
    {"TransAttack", 0.f, 0.f, CLEAN},
    {"TransAttack", 0.005f, 0.04f, ALL & ~CLEAN},
    {"TransSustain", 0.f, 0.f, CLEAN},
    {"TransSustain", 0.1f, 0.4f, ALL & ~CLEAN},
};

// Hat rows take the union of closed and open hats, so each row's low end is reached by closed hats
// and its high end by open ones.
const std::vector<Range> HIHAT = {
    {"OscAtk", 0.5f, 0.5f},
    {"OscDcy", 30.f, 700.f},   // closed 30..300, open 250..700
    {"NEnvDcy", 15.f, 650.f},  // closed 15..200, open 250..650
    {"RevSend", 0.f, 0.2f},    // open hats only
    {"OscFreq", 300.f, 1500.f, DIGITAL | INDUSTRIAL},
    {"OscFreq", 400.f, 1500.f, CLEAN | ANALOG | CHAOS},
    {"FMRatio", 3.f, 9.f, DIGITAL | INDUSTRIAL},
    {"FMAmt", 60.f, 100.f, DIGITAL | INDUSTRIAL},
    {"Mix", 0.4f, 1.f},
    {"OscTimbre", 0.5f, 0.9f},
    {"OscColor", 0.5f, 0.9f},
    {"MetalTune", 3000.f, 9000.f},
    {"MetalFb", 0.3f, 0.7f},
    {"MetalDamp", 0.1f, 0.5f},
    {"NFilFrq", 5000.f, 14000.f},
    {"NFilQ", 0.5f, 4.f},
    {"NEnvAtk", 0.f, 0.f},
    {"NColor", 60.f, 90.f},
    {"FilFreq", 800.f, 3500.f},
    {"FilRes", 0.f, 0.15f},
    {"EQHigh", 1.f, 5.f},
    {"EQLow", -6.f, -2.f},
    {"ClickLevel", 0.f, 0.2f},
    {"ClickTune", 1000.f, 8000.f},
    {"ClickDuration", 0.5f, 2.f},
    {"DistAmt", 5.f, 25.f, INDUSTRIAL},
    {"DistAmt", 0.f, 0.f, ALL & ~INDUSTRIAL},
    {"BitCrush", 10.f, 30.f, INDUSTRIAL},
    {"BitCrush", 0.f, 0.f, ALL & ~INDUSTRIAL},
};

// Mix is fixed at 0.95, so every clap must write exactly that value; FilRes likewise must be
// exactly 0.
const std::vector<Range> CLAP = {
    {"Mix", 0.95f, 0.95f},
    {"NFilFrq", 700.f, 2000.f},
    {"NFilQ", 0.5f, 2.5f},
    {"NEnvAtk", 1.f, 8.f},
    {"NEnvDcy", 80.f, 300.f},
    {"NColor", 45.f, 70.f},
    {"Me1Attack", 0.f, 0.f},
    {"Me1Decay", 0.08f, 0.25f},
    {"Me1Sustain", 0.f, 0.f},
    {"Me1Release", 0.05f, 0.2f},
    {"Me1M1Amt", 20.f, 45.f},
    {"ClickLevel", 0.2f, 0.5f},
    {"ClickTune", 1500.f, 4000.f},
    {"ClickDuration", 1.5f, 5.f},
    {"WireMix", 0.f, 0.25f},
    {"WireTune", 400.f, 1200.f},
    {"WireTension", 0.2f, 0.6f},
    {"WireDamping", 0.3f, 0.7f},
    {"RevSend", 0.1f, 0.4f},
    {"RevSize", 30.f, 70.f},
    {"RevDecay", 20.f, 60.f},
    {"FilFreq", 10000.f, 18000.f},
    {"FilRes", 0.f, 0.f},
    {"EQLow", -4.f, -1.f},
    {"EQMidFreq", 2000.f, 4000.f},
    {"EQMidGain", 0.f, 3.f},
    {"DistAmt", 10.f, 35.f, INDUSTRIAL},
    {"DistAmt", 0.f, 5.f, CLEAN},
    {"DistAmt", 0.f, 6.f, ANALOG | DIGITAL | CHAOS},
};

// Tom pitches span notes 40 to 59, about 82.4 to 246.9 Hz, the same semitones the rules test
// demands.
const std::vector<Range> TOM = {
    {"OscAtk", 0.5f, 0.5f},
    {"OscDcy", 200.f, 700.f},
    {"ModAmt", 15.f, 45.f},
    {"ModRate", 25.f, 60.f},
    {"OscTimbre", 0.3f, 0.6f},
    {"OscColor", 0.3f, 0.6f},
    {"OscClusterCount", 2.f, 4.f},
    {"OscClusterSpread", 0.1f, 0.4f},
    {"OscFreq", note_hz(40), note_hz(59)},
    {"ClickLevel", 0.1f, 0.35f},
    {"ClickTune", 800.f, 3000.f},
    {"ClickDuration", 2.f, 6.f},
    {"Mix", 0.f, 0.2f},
    {"NFilFrq", 400.f, 2000.f},
    {"NEnvDcy", 20.f, 100.f},
    {"DistAmt", 8.f, 35.f, INDUSTRIAL},
    {"DistAmt", 2.f, 12.f, ANALOG},
    {"DistAmt", 0.f, 5.f, CLEAN | DIGITAL | CHAOS},
    {"FilFreq", 5000.f, 16000.f},
    {"FilRes", 0.f, 0.1f},
    {"EQLow", 0.f, 4.f},
    {"EQMidFreq", 400.f, 1000.f},
    {"EQMidGain", -2.f, 2.f},
};

// FMRatio is drawn up to 11 here, while the apply test lists cymbal ratios above 10 as stopping at
// 10 on the parameter.
const std::vector<Range> CYMBAL = {
    {"OscFreq", 200.f, 800.f},
    {"FMRatio", 2.5f, 11.f},
    {"FMAmt", 50.f, 95.f},
    {"OscAtk", 0.f, 5.f},
    {"OscDcy", 800.f, 8000.f},  // never capped
    {"NEnvDcy", 800.f, 8000.f},
    {"Mix", 0.4f, 0.85f},
    {"MetalTune", 2000.f, 10000.f},
    {"MetalFb", 0.3f, 0.7f},
    {"MetalDamp", 0.1f, 0.5f},
    {"NFilFrq", 2000.f, 8000.f},
    {"NColor", 55.f, 85.f},
    {"WireMix", 0.f, 0.2f},
    {"WireTune", 800.f, 3000.f},
    {"WireTension", 0.1f, 0.4f},
    {"WireDamping", 0.4f, 0.8f},
    {"FilFreq", 8000.f, 18000.f},
    {"FilRes", 0.f, 0.05f},
    {"EQLow", -6.f, -2.f},
    {"EQHigh", 1.f, 4.f},
    {"RevSend", 0.05f, 0.25f},
    {"DistAmt", 5.f, 25.f, INDUSTRIAL},
    {"DistAmt", 0.f, 5.f, ALL & ~INDUSTRIAL},
};

// Percussion pitches span notes 63 to 90, about 311.1 to 1480 Hz. With no FilFreq row here, that
// key falls back to COMMON's fixed 18000.
const std::vector<Range> PERCUSSION = {
    {"OscAtk", 0.5f, 0.5f},
    {"OscDcy", 30.f, 400.f},
    {"ModAmt", 10.f, 60.f},
    {"ModRate", 20.f, 70.f},
    {"OscClusterCount", 2.f, 4.f},
    {"OscClusterSpread", 0.2f, 0.5f},
    {"OscFreq", note_hz(63), note_hz(90)},
    {"OscTimbre", 0.4f, 0.85f},
    {"OscColor", 0.4f, 0.85f},
    {"Mix", 0.f, 1.f},
    {"NFilFrq", 4000.f, 9000.f},
    {"NFilQ", 1.f, 3.f},
    {"NEnvAtk", 2.f, 15.f},
    {"NEnvDcy", 40.f, 160.f},
    {"FilRes", 0.1f, 0.5f},
    {"ClickLevel", 0.1f, 0.4f},
    {"ClickTune", 1000.f, 4000.f},
    {"ClickDuration", 1.f, 4.f},
    {"DistAmt", 10.f, 40.f, INDUSTRIAL},
    {"DistAmt", 0.f, 5.f, CLEAN},
    {"DistAmt", 0.f, 8.f, ANALOG | DIGITAL | CHAOS},
    {"EQMidFreq", 600.f, 2000.f},
    {"EQMidGain", 0.f, 4.f},
};

// Osc2Freq spans half of note 25, about 17.3 Hz, up to note 37 times 1.02, about 70.7 Hz, covering
// both the sub octave and the sharp saw.
const std::vector<Range> BASS = {
    {"OscAtk", 0.f, 3.f},
    {"Mix", 0.f, 0.f},
    {"EQLow", 2.f, 5.f},
    {"OscFreq", note_hz(25), note_hz(37)},
    {"OscTimbre", 0.3f, 0.7f},
    {"OscColor", 0.3f, 0.8f},
    {"OscDcy", 120.f, 10000.f},
    {"ModAmt", 20.f, 70.f},
    {"ModRate", 25.f, 60.f},
    {"Osc2Enable", 0.f, 1.f},
    {"Osc2Freq", note_hz(25) * 0.5f, note_hz(37) * 1.02f},
    {"Osc2Level", 0.4f, 0.9f},
    {"FilFreq", 150.f, 3500.f},
    {"FilRes", 0.f, 0.65f},
    {"DistAmt", 0.f, 5.f, CLEAN},
    {"DistAmt", 0.f, 18.f, ALL & ~CLEAN},
    {"Me1Attack", 0.f, 0.5f},
    {"Me1Decay", 0.1f, 2.f},
    {"Me1Sustain", 0.f, 0.7f},
    {"Me1Release", 0.1f, 1.f},
    {"Me1M1Amt", 0.f, 90.f},
    {"ChorusMix", 0.f, 0.5f},
    {"Lfo1Rate", 0.5f, 8.f, CLEAN | DIGITAL | CHAOS},
    {"Lfo1Rate", 0.1f, 6.f, ANALOG},
    {"Lfo1Rate", 1.f, 20.f, INDUSTRIAL},
    {"Lfo1Retrig", 0.f, 0.f},
    {"CompThresh", -18.f, 0.f},
    {"CompRatio", 1.f, 4.f},
};

// FX rows span every FX variant. NFilFrq is bounded by the plucked string's notes, and the LFO
// rates reach down to 0.05 Hz as drawn, below the 0.1 Hz the apply test says the parameter starts
// at.
const std::vector<Range> FX = {
    {"Mix", 0.f, 1.f},
    {"OscFreq", note_hz(32), note_hz(86)},
    {"OscTimbre", 0.25f, 0.9f},
    {"OscColor", 0.2f, 0.9f},
    {"OscAtk", 0.f, 500.f},
    {"OscDcy", 200.f, 10000.f},             // never capped
    {"NFilFrq", note_hz(40), note_hz(67)},  // the plucked string's note
    {"NFilQ", 0.5f, 2.f},
    {"NEnvAtk", 0.f, 0.f},
    {"NEnvDcy", 800.f, 4000.f},
    {"RevSend", 0.f, 0.6f},
    {"RevSize", 60.f, 90.f},
    {"RevDecay", 50.f, 90.f},
    {"Me1Attack", 0.f, 0.5f},
    {"Me1Decay", 0.1f, 2.f},
    {"Me1Sustain", 0.f, 0.7f},
    {"Me1Release", 0.1f, 1.f},
    {"Me1M1Amt", 0.f, 90.f},
    {"Lfo1Rate", 0.05f, 16.f, ALL & ~INDUSTRIAL},
    {"Lfo1Rate", 0.05f, 20.f, INDUSTRIAL},
    {"Lfo1Retrig", 0.f, 0.f},
    {"Lfo1M1Amt", 0.f, 50.f},
    {"Lfo2Rate", 0.05f, 20.f},
    {"Lfo2Retrig", 0.f, 0.f},
    {"Lfo2M1Amt", 0.f, 50.f, ALL & ~CHAOS},
    {"Lfo2M1Amt", 15.f, 50.f, CHAOS},
    {"DistAmt", 0.f, 5.f, CLEAN},
    {"DistAmt", 0.f, 12.f, ALL & ~CLEAN},
    {"BitCrush", 0.f, 0.f, CLEAN},
    {"BitCrush", 0.f, 80.f, ALL & ~CLEAN},
    {"RingModMix", 0.f, 0.6f},
    {"FreqShift", -400.f, 500.f},
    {"FreqShiftMix", 0.f, 0.5f},
    {"ChorusMix", 0.f, 0.5f},
    {"DelaySend", 0.f, 0.6f},
    {"FilFreq", 600.f, 18000.f},
};

// Returns a reference to the static table for the archetype, so callers can keep pointers to its
// rows.
const std::vector<Range>& recipe_rows(Archetype archetype) {
    switch (archetype) {
        case Archetype::Kick:
            return KICK;
        case Archetype::Snare:
            return SNARE;
        case Archetype::HiHat:
            return HIHAT;
        case Archetype::Clap:
            return CLAP;
        case Archetype::Tom:
            return TOM;
        case Archetype::Cymbal:
            return CYMBAL;
        case Archetype::Percussion:
            return PERCUSSION;
        case Archetype::Bass:
            return BASS;
        case Archetype::FX:
            return FX;
    }
    // Reached only for a value outside the listed enumerators; it falls back to the kick rows.
    return KICK;
}

// The recipe's rows for the key when it has any, else the common rows.
const Range* expected_range(Archetype archetype, RandomStyle style, const std::string& key) {
    // Searches the recipe's rows first and COMMON's second.
    for (const auto* rows : {&recipe_rows(archetype), &COMMON}) {
        bool key_known = false;
        for (const Range& row : *rows) {
            if (key != row.key) continue;
            key_known = true;
            // The first row whose mask holds the style wins, so when masks overlap for a key, the
            // earlier row decides.
            if (row.styles & bit(style)) return &row;
        }
        // When the recipe lists the key but has no row for this style, the result is nullptr
        // rather than COMMON's row. If the kick DistAmt rows left out CHAOS, a Chaos kick would
        // fail instead of being held to COMMON's 0..0.
        if (key_known) return nullptr;
    }
    // Neither table names the key, and the caller fails on it.
    return nullptr;
}

// Over RANGE_SAMPLE patches the extremes come within this share of the span
// of both ends (measured to hold over 40 other seeds as well).
constexpr float END_TOLERANCE = 0.1f;
// The number of patches drawn per archetype and style, passed to sampled() for every combination.
constexpr int RANGE_SAMPLE = 1500;

// For each archetype and concrete style, every sampled number must lie within its row's bounds and
// approach both ends. Every recipe row for that style must also appear at least once.
TEST(RandomPatchRanges, EveryNumberStaysInItsRangeAndReachesNearBothEnds) {
    for (Archetype archetype : ALL_ARCHETYPES) {
        for (RandomStyle style : CONCRETE_STYLES) {
            // sample.numbers holds the minimum and maximum of each written key over the sample.
            const PatchSample& sample = sampled(archetype, style, RANGE_SAMPLE);
            for (const auto& [key, stats] : sample.numbers) {
                SCOPED_TRACE(label(archetype, style) + " " + key);
                const Range* range = expected_range(archetype, style, key);
                // ASSERT stops this test at the first key no row covers, because range is
                // dereferenced next.
                ASSERT_NE(range, nullptr) << "a key no recipe row expects";
                const float span = range->hi - range->lo;
                // REACHED rows get 10 percent of the span, while BOUNDS_ONLY rows get the whole
                // span, which makes the reach clauses hold whenever the bounds do. Kick OscDcy in
                // Clean, 200..900, gives slack 70, so the minimum must be at most 270 and the
                // maximum at least 830.
                const float slack = range->ends == REACHED ? END_TOLERANCE * span : span;
                // For a fixed row, span and slack are both 0, so the minimum and maximum must both
                // equal lo exactly.
                EXPECT_TRUE(stats.min >= range->lo && stats.max <= range->hi &&
                            stats.min <= range->lo + slack && stats.max >= range->hi - slack)
                    << "seen " << stats.min << ".." << stats.max << ", expected " << range->lo << ".."
                    << range->hi;
            }
            // And the converse: every row of the recipe shows up.
            for (const Range& row : recipe_rows(archetype)) {
                // Rows for other styles are skipped. Only recipe rows are checked here, since
                // COMMON keys such as the envelope sweep may be absent from a patch.
                if (!(row.styles & bit(style))) continue;
                // BOUNDS_ONLY rows must still be written at least once in the sample, even though
                // their ends are not checked.
                EXPECT_TRUE(sample.numbers.contains(row.key))
                    << label(archetype, style) << " never wrote " << row.key;
            }
        }
    }
}

}  // namespace
}  // namespace varek::test::key_ranges_test
