/*
 * Builds one bass sound: random_bass draws one of six variants first and writes the keys every
 * variant shares. It then draws a note from MIDI 25 to 37 and hands its frequency to the chosen
 * helper, which adds oscillator, sweep, filter and effect keys. Every helper writes through the
 * same PatchDraft and generator, so the order of draws fixes what a seeded generator yields;
 * moving one draw changes every value that follows it.
 */
#include "randomizer/archetype_generators.h"

namespace varek {
namespace {

// Nine macro shapes, one taken by macro_bass with equal chance.
constexpr std::array<std::string_view, 9> BASS_BRAIDS_SHAPES = {
    "Fm", "FeedFm", "ChaosFm", "ResLp", "ResBp", "SawSq", "Buzz", "SinFold", "CSaw"};

// Sets the plain-waveform synth type with the given pitch; five of the six variants start from it,
// while macro_bass writes its own oscillator keys instead.
void wave_oscillator(PatchDraft& patch, std::string_view wave, float frequency) {
    patch.text("OscWave", wave);
    patch.text("SynthType", "Wave");
    patch.number("OscFreq", frequency);
}

void sine_thump(PatchDraft& patch, float f, PatchRng& rng) {
    wave_oscillator(patch, "Sine", f);
    patch.number("OscDcy", rng.uniform(120.f, 250.f));
    patch.text("ModMode", "Decay");
    patch.number("ModAmt", rng.uniform(20.f, 45.f));
    patch.number("ModRate", rng.uniform(35.f, 60.f));
    patch.number("FilFreq", rng.uniform(500.f, 1500.f));
    patch.number("DistAmt", rng.uniform(0.f, 6.f));
}

void sine_with_sub(PatchDraft& patch, float f, PatchRng& rng) {
    wave_oscillator(patch, "Sine", f);
    patch.number("OscDcy", rng.uniform(300.f, 700.f));
    patch.text("ModMode", "Decay");
    patch.number("ModAmt", rng.uniform(40.f, 70.f));
    patch.number("ModRate", rng.uniform(25.f, 50.f));
    patch.number("Osc2Enable", 1.f);
    patch.text("Osc2Wave", "Sine");
    // A sub one octave down: a 60 Hz fundamental gives a 30 Hz second oscillator.
    patch.number("Osc2Freq", f * 0.5f);
    patch.number("Osc2Level", rng.uniform(0.4f, 0.7f));
    patch.number("FilFreq", rng.uniform(600.f, 1800.f));
    patch.number("DistAmt", rng.uniform(2.f, 12.f));
}

void detuned_saws(PatchDraft& patch, float f, PatchRng& rng) {
    wave_oscillator(patch, "Saw", f);
    patch.number("OscDcy", rng.uniform(1500.f, 4000.f));
    patch.number("Osc2Enable", 1.f);
    patch.text("Osc2Wave", "Saw");
    // The second saw sits 0.8 to 2 percent sharp: at 60 Hz that is about 0.48 to 1.2 Hz above the
    // first, so the two beat against each other.
    patch.number("Osc2Freq", f * rng.uniform(1.008f, 1.02f));
    patch.number("Osc2Level", rng.uniform(0.6f, 0.9f));
    patch.number("FilFreq", rng.uniform(200.f, 600.f));
    patch.number("FilRes", rng.uniform(15.f, 35.f));
    patch.number("Me1Attack", rng.uniform(0.1f, 0.4f));
    patch.number("Me1Decay", rng.uniform(0.8f, 2.f));
    patch.number("Me1Sustain", rng.uniform(0.3f, 0.7f));
    patch.number("Me1Release", rng.uniform(0.3f, 1.f));
    patch.text("Me1M1Dest", "Filter");
    patch.number("Me1M1Amt", rng.uniform(40.f, 80.f));
    patch.number("ChorusMix", rng.uniform(0.2f, 0.5f));
}

void macro_bass(PatchDraft& patch, float f, PatchRng& rng) {
    patch.text("OscWave", "Sine");
    patch.text("SynthType", "Braids");
    patch.text("OscBraidsWave", rng.one_of(BASS_BRAIDS_SHAPES));
    patch.number("OscFreq", f);
    patch.number("OscTimbre", rng.uniform(0.3f, 0.7f));
    patch.number("OscColor", rng.uniform(0.3f, 0.8f));
    patch.number("OscDcy", rng.uniform(400.f, 2000.f));
    patch.number("FilFreq", rng.uniform(600.f, 3500.f));
    patch.number("Me1Attack", 0.f);
    patch.number("Me1Decay", rng.uniform(0.2f, 1.2f));
    patch.number("Me1Sustain", rng.uniform(0.1f, 0.5f));
    patch.number("Me1Release", rng.uniform(0.2f, 0.8f));
    // Sixty percent of macro basses sweep timbre with the envelope and the rest sweep color, each
    // with its own depth range.
    if (rng.chance(0.6)) {
        patch.text("Me1M1Dest", "BraidsTimbre");
        patch.number("Me1M1Amt", rng.uniform(30.f, 80.f));
    } else {
        patch.text("Me1M1Dest", "BraidsColor");
        patch.number("Me1M1Amt", rng.uniform(25.f, 70.f));
    }
}

void resonant_moog_saw(PatchDraft& patch, float f, PatchRng& rng) {
    wave_oscillator(patch, "Saw", f);
    patch.number("OscDcy", rng.uniform(250.f, 900.f));
    patch.text("FilModel", "Moog");
    patch.number("FilFreq", rng.uniform(150.f, 500.f));
    patch.number("FilRes", rng.uniform(40.f, 65.f));
    patch.number("Me1Attack", 0.f);
    patch.number("Me1Decay", rng.uniform(0.15f, 0.6f));
    patch.number("Me1Sustain", 0.f);
    patch.number("Me1Release", rng.uniform(0.1f, 0.4f));
    patch.text("Me1M1Dest", "Filter");
    patch.number("Me1M1Amt", rng.uniform(50.f, 90.f));
    patch.number("DistAmt", rng.uniform(4.f, 18.f));
}

void long_sine(PatchDraft& patch, float f, PatchRng& rng) {
    wave_oscillator(patch, "Sine", f);
    patch.number("OscDcy", rng.uniform(5000.f, 10000.f));
    patch.number("FilFreq", rng.uniform(400.f, 1200.f));
    patch.text("Lfo1Wave", "Sine");
    patch.number("Lfo1Rate", rng.uniform(3.5f, 6.f));
    // Only the first modulation slot of Lfo1 is set, aimed at pitch, with its retrigger key
    // written as 0; its other slots keep their base values.
    patch.number("Lfo1Retrig", 0.f);
    patch.text("Lfo1M1Dest", "Pitch");
    patch.number("Lfo1M1Amt", rng.uniform(2.f, 5.f));
    patch.number("CompThresh", rng.uniform(-18.f, -8.f));
    patch.number("CompRatio", rng.uniform(2.f, 4.f));
    patch.number("DistAmt", rng.uniform(0.f, 4.f));
}

}  // namespace

// One oscillator on a low note (MIDI 25 to 37) and one of six basses built
// around it. The same in every style: styles act through the tail and caps.
void random_bass(PatchDraft& patch, RandomStyle /*style*/, PatchRng& rng) {
    // Drawn before any other key, so for a seeded generator the variant is the first word
    // consumed, and the shared keys below draw the same values whichever variant is chosen.
    const std::uint32_t variant = rng.below(6);

    patch.text("FilMode", "LP");
    patch.number("OscAtk", rng.uniform(0.f, 3.f));
    patch.number("Mix", 0.f);
    patch.number("EQLow", rng.uniform(2.f, 5.f));

    // An inclusive range of 13 possible notes, drawn after the shared keys and before the helper's
    // own draws.
    const float f = note_frequency(rng.integer_inclusive(25, 37));
    switch (variant) {
        case 0:
            return sine_thump(patch, f, rng);
        case 1:
            return sine_with_sub(patch, f, rng);
        case 2:
            return detuned_saws(patch, f, rng);
        case 3:
            return macro_bass(patch, f, rng);
        case 4:
            return resonant_moog_saw(patch, f, rng);
        // Only variant 5 reaches here, since below(6) yields 0 to 5.
        default:
            return long_sine(patch, f, rng);
    }
}

}  // namespace varek
