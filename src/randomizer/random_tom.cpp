/*
 * Fills a draft with a randomly drawn tom: the variant and note come first, then envelope and
 * sweep, the body source for the variant, and click, noise, drive, filter and EQ values. Variant 1
 * draws three extra values and variant 2 two, so every later value shifts with the variant, while
 * the note keeps the same draw position.
 */
#include "randomizer/archetype_generators.h"

namespace varek {
namespace {

constexpr std::array<std::string_view, 10> TOM_BRAIDS_SHAPES = {
    "Grain", "Particle", "Vosim", "WTable", "Morph", "CSaw", "SinFold", "Buzz", "WLine", "Harmo"};

// Only drive depends on style; Clean, Digital and Chaos share 0–5, already within Clean's limit of
// 5, and Industrial's top of 35 stays under both drive thresholds in apply_safety_caps.
float tom_drive(RandomStyle style, PatchRng& rng) {
    switch (style) {
        case RandomStyle::Industrial:
            return rng.uniform(8.f, 35.f);
        case RandomStyle::Analog:
            return rng.uniform(2.f, 12.f);
        default:
            return rng.uniform(0.f, 5.f);
    }
}

}  // namespace

// A tuned body (sine, macro oscillator or gamelan cluster) on one of twenty
// semitones from 82.4 Hz to 246.9 Hz, with a falling sweep, an impulse click
// and a little high-passed noise.
void random_tom(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    const std::uint32_t variant = rng.below(3);
    const int note = rng.integer_inclusive(40, 59);

    patch.number("OscAtk", 0.5f);
    // At most 700, far under the 5000 decay ceiling apply_safety_caps sets for toms.
    patch.number("OscDcy", rng.uniform(200.f, 700.f));
    patch.text("ModMode", "Decay");
    patch.number("ModAmt", rng.uniform(15.f, 45.f));
    patch.number("ModRate", rng.uniform(25.f, 60.f));

    if (variant == 1) {
        patch.text("OscWave", "Sine");
        patch.text("SynthType", "Braids");
        patch.text("OscBraidsWave", rng.one_of(TOM_BRAIDS_SHAPES));
        patch.number("OscTimbre", rng.uniform(0.3f, 0.6f));
        patch.number("OscColor", rng.uniform(0.3f, 0.6f));
    } else if (variant == 2) {
        patch.text("OscWave", "Sine");
        patch.text("SynthType", "Cluster");
        // Written as drawn; applying the patch cuts it to a whole count.
        patch.number("OscClusterCount", rng.uniform(2.f, 4.f));
        patch.number("OscClusterSpread", rng.uniform(0.1f, 0.4f));
        patch.text("OscClusterRatios", "Gamelan");
    } else {
        patch.text("OscWave", "Sine");
        patch.text("SynthType", "Wave");
    }

    patch.number("OscFreq", note_frequency(note));
    patch.text("ClickType", "Impulse");
    patch.number("ClickLevel", rng.uniform(0.1f, 0.35f));
    patch.number("ClickTune", rng.uniform(800.f, 3000.f));
    patch.number("ClickDuration", rng.uniform(2.f, 6.f));
    patch.number("Mix", rng.uniform(0.f, 0.2f));
    patch.text("NFilMod", "HP");
    patch.number("NFilFrq", rng.uniform(400.f, 2000.f));
    patch.number("NEnvDcy", rng.uniform(20.f, 100.f));
    patch.number("DistAmt", tom_drive(style, rng));
    // No FilMode is written here, so FilFreq acts in whatever mode the earlier stages left.
    patch.number("FilFreq", rng.uniform(5000.f, 16000.f));
    patch.number("FilRes", rng.uniform(0.f, 10.f));
    patch.number("EQLow", rng.uniform(0.f, 4.f));
    patch.number("EQMidFreq", rng.uniform(400.f, 1000.f));
    patch.number("EQMidGain", rng.uniform(-2.f, 2.f));
}

}  // namespace varek
