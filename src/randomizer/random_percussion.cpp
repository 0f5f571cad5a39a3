/*
 * Builds one percussion hit: random_percussion draws a variant and writes a short decay and pitch
 * sweep. sound_source then sets the source, and the shared band-pass, click, drive and mid EQ
 * follow. Several sources replace the decay or sweep written before them, so for the same key the
 * later write wins.
 */
#include "randomizer/archetype_generators.h"

namespace varek {
namespace {

constexpr std::array<std::string_view, 8> PERC_BRAIDS_SHAPES = {"WTable", "WLine", "WMap",   "Vosim",
                                                                "Buzz",   "Harmo", "TwinPk", "TripleRing"};

// Each case writes its own Mix: 0 for the three oscillator sources and 0.85 to 1 for the noise
// source.
void sound_source(PatchDraft& patch, std::uint32_t variant, PatchRng& rng) {
    switch (variant) {
        case 0:  // square-partial cluster
            patch.text("OscWave", "Square");
            patch.text("SynthType", "Cluster");
            patch.number("OscClusterCount", rng.uniform(2.f, 4.f));
            patch.number("OscClusterSpread", rng.uniform(0.2f, 0.5f));
            patch.text("OscClusterRatios", "Cymbal");
            patch.text("OscClusterWave", "Square");
            // Notes are drawn as MIDI numbers with both bounds included: 68 to 81 gives 14 notes.
            patch.number("OscFreq", note_frequency(rng.integer_inclusive(68, 81)));
            patch.number("Mix", 0.f);
            break;
        case 1:  // tonal macro shape, shorter
            patch.text("OscWave", "Sine");
            patch.text("SynthType", "Braids");
            patch.text("OscBraidsWave", rng.one_of(PERC_BRAIDS_SHAPES));
            patch.number("OscTimbre", rng.uniform(0.4f, 0.85f));
            patch.number("OscColor", rng.uniform(0.4f, 0.85f));
            patch.number("OscFreq", note_frequency(rng.integer_inclusive(72, 90)));
            // Replaces the 50 to 400 decay drawn by random_percussion with a shorter 40 to 180.
            patch.number("OscDcy", rng.uniform(40.f, 180.f));
            patch.number("Mix", 0.f);
            break;
        case 2:  // band-passed velvet noise; the oscillator's wave and pitch stay
            patch.text("SynthType", "Wave");
            patch.number("Mix", rng.uniform(0.85f, 1.f));
            patch.text("NoiseType", "Velvet");
            patch.text("NFilMod", "BP");
            patch.number("NFilFrq", rng.uniform(4000.f, 9000.f));
            patch.number("NFilQ", rng.uniform(1.f, 3.f));
            patch.number("NEnvAtk", rng.uniform(2.f, 15.f));
            patch.number("NEnvDcy", rng.uniform(40.f, 160.f));
            break;
        default:  // square blip: short, deeper and faster sweep
            patch.text("OscWave", "Square");
            patch.text("SynthType", "Wave");
            patch.number("OscFreq", note_frequency(rng.integer_inclusive(63, 86)));
            patch.number("OscDcy", rng.uniform(30.f, 120.f));
            // Replaces the shared sweep of 10 to 40 depth and 20 to 60 rate with deeper and faster
            // ranges.
            patch.number("ModAmt", rng.uniform(30.f, 60.f));
            patch.number("ModRate", rng.uniform(40.f, 70.f));
            patch.number("Mix", 0.f);
            break;
    }
}

}  // namespace

// Short tuned or noisy hits with a falling sweep through a band-pass filter,
// an impulse click, light drive and a mid lift. The band-pass keeps the base
// cutoff.
void random_percussion(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    // Drawn first, so a seeded generator picks the variant before any key's value.
    const std::uint32_t variant = rng.below(4);

    patch.number("OscAtk", 0.5f);
    // Drawn for every variant, even those that replace it, so the draw count before sound_source
    // stays fixed.
    patch.number("OscDcy", rng.uniform(50.f, 400.f));
    patch.text("ModMode", "Decay");
    patch.number("ModAmt", rng.uniform(10.f, 40.f));
    patch.number("ModRate", rng.uniform(20.f, 60.f));

    sound_source(patch, variant, rng);

    patch.text("FilMode", "BP");
    patch.number("FilRes", rng.uniform(10.f, 50.f));
    patch.text("ClickType", "Impulse");
    patch.number("ClickLevel", rng.uniform(0.1f, 0.4f));
    patch.number("ClickTune", rng.uniform(1000.f, 4000.f));
    patch.number("ClickDuration", rng.uniform(1.f, 4.f));
    // Industrial draws 10 to 40 and every other style 0 to 8; one draw either way.
    patch.number("DistAmt",
                 style == RandomStyle::Industrial ? rng.uniform(10.f, 40.f) : rng.uniform(0.f, 8.f));
    patch.number("EQMidFreq", rng.uniform(600.f, 2000.f));
    patch.number("EQMidGain", rng.uniform(0.f, 4.f));
}

}  // namespace varek
