/*
 * Builds one effect sound: random_fx writes Mix as 0, draws one of eight variants and runs its
 * helper. Five helpers pass through macro_tone, which picks a macro shape from the helper's list
 * and a note from its inclusive MIDI range; the other three set a plain wave or a tuned noise
 * string. lfo writes the four keys of an LFO's first modulation slot from a name prefix. Helpers
 * that write a retrigger key set it to 0 themselves; digital_glitch leaves both retrigger keys as
 * they are.
 */
#include "randomizer/archetype_generators.h"
#include "randomizer/draw_scales.h"

namespace varek {
namespace {

// Each list feeds one macro helper, with each entry equally likely; a shape may sit in several
// lists.
constexpr std::array<std::string_view, 6> BLIP_SHAPES = {"Harmo", "WTable", "WLine",
                                                         "WMap",  "Vosim",  "SawSq"};
constexpr std::array<std::string_view, 6> BRIGHT_SHAPES = {"TripleRing", "Fm",     "FeedFm",
                                                           "Swarm",      "TwinPk", "ChaosFm"};
constexpr std::array<std::string_view, 7> DRONE_SHAPES = {"Vowel", "VowelFof", "ResLp",  "ResBp",
                                                          "Morph", "Swarm",    "SinFold"};
constexpr std::array<std::string_view, 8> PAD_SHAPES = {"Swarm",  "Morph", "Vowel", "VowelFof",
                                                        "WTable", "WLine", "ResLp", "SinFold"};
constexpr std::array<std::string_view, 6> FORMANT_SHAPES = {"Vowel", "VowelFof", "Vosim",
                                                            "ResBp", "ResLp",    "Harmo"};

// Both bounds count: 36 to 71 gives 36 possible notes.
float note_in(PatchRng& rng, int lowest, int highest) {
    return note_frequency(rng.integer_inclusive(lowest, highest));
}

// The shape is drawn before the note; changing that order changes every seeded patch that takes a
// macro variant.
template <std::size_t N>
void macro_tone(PatchDraft& patch, const std::array<std::string_view, N>& shapes, int lowest, int highest,
                PatchRng& rng) {
    patch.text("SynthType", "Braids");
    patch.text("OscBraidsWave", rng.one_of(shapes));
    patch.number("OscFreq", note_in(rng, lowest, highest));
}

// For name "Lfo2" it writes Lfo2Wave, Lfo2Rate, Lfo2M1Dest and Lfo2M1Amt; rate and amount arrive
// already drawn, and no retrigger key is touched.
void lfo(PatchDraft& patch, std::string_view name, std::string_view wave, float rate, std::string_view dest,
         float amount) {
    const std::string prefix(name);
    patch.text(prefix + "Wave", wave);
    patch.number(prefix + "Rate", rate);
    patch.text(prefix + "M1Dest", dest);
    patch.number(prefix + "M1Amt", amount);
}

void blip(PatchDraft& patch, PatchRng& rng) {
    // The envelope's first slot sweeps the macro color with sustain 0, while Me1Release keeps its
    // base value.
    macro_tone(patch, BLIP_SHAPES, 36, 71, rng);
    patch.number("OscTimbre", rng.uniform(0.25f, 0.65f));
    patch.number("OscColor", rng.uniform(0.25f, 0.65f));
    patch.number("OscAtk", rng.uniform(0.f, 3.f));
    patch.number("OscDcy", rng.uniform(800.f, 2500.f));
    patch.number("RevSend", rng.uniform(0.15f, 0.4f));
    patch.number("Me1Attack", 0.f);
    patch.number("Me1Decay", rng.uniform(0.4f, 1.2f));
    patch.number("Me1Sustain", 0.f);
    patch.text("Me1M1Dest", "BraidsColor");
    patch.number("Me1M1Amt", rng.uniform(15.f, 45.f));
}

void bright(PatchDraft& patch, PatchRng& rng) {
    macro_tone(patch, BRIGHT_SHAPES, 48, 81, rng);
    patch.number("OscTimbre", rng.uniform(0.4f, 0.9f));
    patch.number("OscColor", rng.uniform(0.4f, 0.9f));
    patch.number("OscAtk", 0.f);
    patch.number("OscDcy", rng.uniform(2000.f, 6000.f));
    patch.number("RevSend", rng.uniform(0.25f, 0.6f));
    patch.number("ChorusMix", rng.uniform(0.1f, 0.4f));
}

void drone(PatchDraft& patch, PatchRng& rng) {
    macro_tone(patch, DRONE_SHAPES, 32, 46, rng);
    patch.number("OscTimbre", rng.uniform(0.3f, 0.7f));
    patch.number("OscColor", rng.uniform(0.3f, 0.7f));
    // An attack of 50 to 300 and a decay of 8000 to 10000 give the drone the longest decay range
    // of the eight variants.
    patch.number("OscAtk", rng.uniform(50.f, 300.f));
    patch.number("OscDcy", rng.uniform(8000.f, 10000.f));
    // The rate goes into a local before the call because the amount is drawn inside the argument
    // list. C++ leaves the order of argument evaluation unspecified, so two draws among the
    // arguments could come out in a different order on different compilers and break seeded
    // repeatability.
    const float rate1 = rng.uniform(0.05f, 0.4f);
    patch.number("Lfo1Retrig", 0.f);
    lfo(patch, "Lfo1", "Sine", rate1, "BraidsTimbre", rng.uniform(20.f, 50.f));
    const float rate2 = rng.uniform(0.05f, 0.3f);
    patch.number("Lfo2Retrig", 0.f);
    lfo(patch, "Lfo2", "Tri", rate2, "BraidsColor", rng.uniform(20.f, 50.f));
    patch.number("DistAmt", rng.uniform(2.f, 12.f));
    patch.number("RevSend", rng.uniform(0.3f, 0.6f));
    patch.number("RevSize", rng.uniform(60.f, 90.f));
    patch.number("RevDecay", rng.uniform(50.f, 90.f));
}

// The oscillator keeps its wave and pitch; the note tunes the string.
void plucked_string(PatchDraft& patch, PatchRng& rng) {
    patch.text("SynthType", "Wave");
    // Replaces the Mix of 0 written by random_fx; this is the only helper that does.
    patch.number("Mix", rng.uniform(0.85f, 1.f));
    patch.text("NoiseType", "KarplusStrong");
    // The noise filter frequency takes a note frequency from MIDI 40 to 67 rather than a cutoff
    // range.
    patch.number("NFilFrq", note_in(rng, 40, 67));
    patch.number("NFilQ", rng.uniform(0.5f, 2.f));
    patch.number("NEnvAtk", 0.f);
    patch.number("NEnvDcy", rng.uniform(800.f, 4000.f));
    patch.number("OscDcy", rng.uniform(800.f, 3000.f));
    patch.number("RevSend", rng.uniform(0.1f, 0.3f));
}

void saw_sweep(PatchDraft& patch, PatchRng& rng) {
    patch.text("SynthType", "Wave");
    patch.text("OscWave", "Saw");
    patch.number("OscFreq", note_in(rng, 40, 62));
    patch.number("OscAtk", rng.uniform(100.f, 400.f));
    patch.number("OscDcy", rng.uniform(2000.f, 5000.f));
    const float rate = rng.uniform(0.1f, 0.5f);
    patch.number("Lfo1Retrig", 0.f);
    lfo(patch, "Lfo1", "Saw", rate, "Pitch", rng.uniform(15.f, 40.f));
    // The shift is positive only here; digital_glitch draws from -400 to 400.
    patch.number("FreqShift", rng.uniform(100.f, 500.f));
    patch.number("FreqShiftMix", rng.uniform(0.2f, 0.5f));
    patch.number("RevSend", rng.uniform(0.2f, 0.5f));
}

void filtered_pad(PatchDraft& patch, PatchRng& rng) {
    macro_tone(patch, PAD_SHAPES, 36, 65, rng);
    patch.number("OscTimbre", rng.uniform(0.3f, 0.7f));
    patch.number("OscColor", rng.uniform(0.3f, 0.7f));
    patch.number("OscAtk", rng.uniform(200.f, 500.f));
    patch.number("OscDcy", rng.uniform(3000.f, 8000.f));
    // The only effect that writes a filter mode; its LFO then moves that filter.
    patch.text("FilMode", "LP");
    patch.number("FilFreq", rng.uniform(600.f, 3000.f));
    const float rate = rng.uniform(0.1f, 0.5f);
    patch.number("Lfo1Retrig", 0.f);
    lfo(patch, "Lfo1", "Sine", rate, "Filter", rng.uniform(15.f, 35.f));
    patch.number("RevSend", rng.uniform(0.3f, 0.6f));
    patch.number("ChorusMix", rng.uniform(0.2f, 0.5f));
}

void digital_glitch(PatchDraft& patch, PatchRng& rng) {
    patch.text("SynthType", "Wave");
    patch.text("OscWave", "Square");
    patch.number("OscFreq", note_in(rng, 44, 86));
    patch.number("OscDcy", rng.uniform(200.f, 1200.f));
    patch.number("BitCrush", rng.uniform(40.f, 80.f));
    patch.number("RingModMix", rng.uniform(0.2f, 0.6f));
    const float rate1 = rng.uniform(6.f, 16.f);
    // Both LFOs use the S&H wave at fast rates, and neither retrigger key is written, so both keep
    // their base values.
    lfo(patch, "Lfo1", "S&H", rate1, "Pitch", rng.uniform(10.f, 30.f));
    const float rate2 = rng.uniform(8.f, 20.f);
    lfo(patch, "Lfo2", "S&H", rate2, "Filter", rng.uniform(20.f, 45.f));
    patch.number("FreqShift", rng.uniform(-400.f, 400.f));
    patch.number("FreqShiftMix", rng.uniform(0.2f, 0.5f));
    patch.number("DelaySend", rng.uniform(0.2f, 0.6f));
}

void formant_sweep(PatchDraft& patch, PatchRng& rng) {
    macro_tone(patch, FORMANT_SHAPES, 45, 69, rng);
    patch.number("OscTimbre", rng.uniform(0.3f, 0.7f));
    patch.number("OscColor", rng.uniform(0.2f, 0.6f));
    patch.number("OscAtk", rng.uniform(40.f, 200.f));
    patch.number("OscDcy", rng.uniform(2000.f, 6000.f));
    // Drawn in milliseconds like the oscillator attack beside it; the
    // envelope takes seconds.
    patch.number("Me1Attack", to_parameter_scale(DrawScale::Milliseconds, rng.uniform(20.f, 150.f)));
    patch.number("Me1Decay", rng.uniform(0.5f, 2.f));
    patch.number("Me1Sustain", rng.uniform(0.3f, 0.7f));
    patch.text("Me1M1Dest", "BraidsColor");
    patch.number("Me1M1Amt", rng.uniform(30.f, 70.f));
    patch.number("RevSend", rng.uniform(0.25f, 0.55f));
    patch.number("ChorusMix", rng.uniform(0.1f, 0.4f));
}

}  // namespace

// One of eight effect sounds, each on a note range of its own. The style
// plays no part here.
void random_fx(PatchDraft& patch, PatchRng& rng) {
    // Drawn before anything else; the default covers only variant 7, since below(8) yields 0 to 7.
    const std::uint32_t variant = rng.below(8);
    // Written before the helper runs so that plucked_string can replace it.
    patch.number("Mix", 0.f);
    switch (variant) {
        case 0:
            return blip(patch, rng);
        case 1:
            return bright(patch, rng);
        case 2:
            return drone(patch, rng);
        case 3:
            return plucked_string(patch, rng);
        case 4:
            return saw_sweep(patch, rng);
        case 5:
            return filtered_pad(patch, rng);
        case 6:
            return digital_glitch(patch, rng);
        default:
            return formant_sweep(patch, rng);
    }
}

}  // namespace varek
