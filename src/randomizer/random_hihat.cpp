/*
 * Builds one hi-hat: random_hihat draws a variant and whether the hat is open, and sets the
 * decays. tone_and_noise then chooses the tone and noise source. After that come a shared
 * high-pass noise filter, the main filter and EQ, a click half the time and, for Industrial only,
 * drive and bit crush. The open flag is read twice, once to set long decays and once to skip the
 * closed noise decay, so the long values survive.
 */
#include "randomizer/archetype_generators.h"

namespace varek {
namespace {

constexpr std::array<std::string_view, 6> HAT_FM_SHAPES = {"Fm",     "FeedFm",  "FltNoise",
                                                           "TwinPk", "ChaosFm", "TripleRing"};
constexpr std::array<std::string_view, 5> HAT_NOISE_SHAPES = {"Particle", "Grain", "FltNoise", "Swarm",
                                                              "WMap"};

// Variants 0 to 2 fall out of the switch to the shared metallic noise keys; variant 3 returns
// early with white noise instead.
void tone_and_noise(PatchDraft& patch, std::uint32_t variant, RandomStyle style, PatchRng& rng) {
    switch (variant) {
        case 0:  // plain or FM tone over metallic noise
            // Only Digital and Industrial get an FM tone; other styles set a pitch and keep the
            // base synth type.
            if (style == RandomStyle::Digital || style == RandomStyle::Industrial) {
                patch.text("SynthType", "FM");
                patch.number("OscFreq", rng.uniform(300.f, 900.f));
                patch.number("FMRatio", rng.uniform(3.f, 9.f));
                patch.number("FMAmt", rng.uniform(60.f, 100.f));
            } else {
                patch.number("OscFreq", rng.uniform(400.f, 1200.f));
            }
            patch.number("Mix", rng.uniform(0.75f, 1.f));
            break;
        case 1:  // FM-like macro shapes over metallic noise
            patch.text("SynthType", "Braids");
            patch.text("OscBraidsWave", rng.one_of(HAT_FM_SHAPES));
            patch.number("OscTimbre", rng.uniform(0.5f, 0.85f));
            patch.number("OscColor", rng.uniform(0.5f, 0.9f));
            patch.number("OscFreq", rng.uniform(400.f, 1000.f));
            patch.number("Mix", rng.uniform(0.4f, 0.7f));
            break;
        case 2:  // granular or noisy macro shapes over metallic noise
            patch.text("SynthType", "Braids");
            patch.text("OscBraidsWave", rng.one_of(HAT_NOISE_SHAPES));
            patch.number("OscTimbre", rng.uniform(0.5f, 0.9f));
            patch.number("OscColor", rng.uniform(0.5f, 0.9f));
            patch.number("OscFreq", rng.uniform(500.f, 1500.f));
            patch.number("Mix", rng.uniform(0.5f, 0.8f));
            break;
        default:  // white-noise hat
            patch.text("SynthType", "Wave");
            patch.number("OscFreq", rng.uniform(400.f, 1200.f));
            patch.number("Mix", rng.uniform(0.85f, 1.f));
            patch.text("NoiseType", "White");
            return;
    }
    // Written after the switch so the three metallic variants share one set of ranges.
    patch.text("NoiseType", "Metallic");
    patch.number("MetalTune", rng.uniform(3000.f, 9000.f));
    patch.number("MetalFb", rng.uniform(0.3f, 0.7f));
    patch.number("MetalDamp", rng.uniform(0.1f, 0.5f));
}

}  // namespace

// A bright, mostly noise sound behind high-pass filters; about one in three is
// an open hat with long decays and a little reverb.
void random_hihat(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    const std::uint32_t variant = rng.below(4);

    patch.number("OscAtk", 0.5f);
    // Drawn for every hat, open or not, so the number of draws before the open flag never changes;
    // open hats replace this value just below.
    patch.number("OscDcy", rng.uniform(30.f, 300.f));
    const bool open = rng.chance(0.35);
    if (open) {
        patch.number("OscDcy", rng.uniform(250.f, 700.f));
        patch.number("NEnvDcy", rng.uniform(250.f, 650.f));
        patch.number("RevSend", rng.uniform(0.05f, 0.2f));
    }

    tone_and_noise(patch, variant, style, rng);

    patch.text("NFilMod", "HP");
    patch.number("NFilFrq", rng.uniform(5000.f, 14000.f));
    patch.number("NFilQ", rng.uniform(0.5f, 4.f));
    patch.number("NEnvAtk", 0.f);
    // Skipped for open hats so the 250 to 650 decay set earlier stays.
    if (!open) patch.number("NEnvDcy", rng.uniform(15.f, 200.f));
    patch.number("NColor", rng.uniform(60.f, 90.f));
    patch.text("FilMode", "HP");
    patch.number("FilFreq", rng.uniform(800.f, 3500.f));
    patch.number("FilRes", rng.uniform(0.f, 15.f));
    patch.number("EQHigh", rng.uniform(1.f, 5.f));
    patch.number("EQLow", rng.uniform(-6.f, -2.f));

    // Half the hats get a faint impulse click; the rest keep the base click keys.
    if (rng.chance(0.5)) {  // a faint click
        patch.text("ClickType", "Impulse");
        patch.number("ClickLevel", rng.uniform(0.05f, 0.2f));
        patch.number("ClickTune", rng.uniform(4000.f, 8000.f));
        patch.number("ClickDuration", rng.uniform(0.5f, 2.f));
    }

    // Every style but Industrial ends here, leaving drive and bit crush at their base values.
    if (style != RandomStyle::Industrial) return;
    patch.number("DistAmt", rng.uniform(5.f, 25.f));
    patch.number("BitCrush", rng.uniform(10.f, 30.f));
}

}  // namespace varek
