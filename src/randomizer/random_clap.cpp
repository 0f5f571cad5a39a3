/*
 * Writes one clap onto a PatchDraft in a fixed order of draws: noise source and band-pass, an
 * envelope sweeping that band-pass, a noise-burst click, wire, reverb and tone shaping. Only the
 * drive range depends on style.
 */
#include "randomizer/archetype_generators.h"

namespace varek {

// Band-passed noise whose filter a fast envelope sweeps, a noise-burst click,
// a little snare wire and some reverb. The oscillator is left as it is.
void random_clap(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    patch.number("Mix", 0.95f);
    // Pink noise in about sixty percent of claps, white otherwise.
    patch.text("NoiseType", rng.chance(0.6) ? "Pink" : "White");
    patch.text("NFilMod", "BP");
    patch.number("NFilFrq", rng.uniform(700.f, 2000.f));
    patch.number("NFilQ", rng.uniform(0.5f, 2.5f));
    patch.number("NEnvAtk", rng.uniform(1.f, 8.f));
    patch.number("NEnvDcy", rng.uniform(80.f, 300.f));
    patch.number("NColor", rng.uniform(45.f, 70.f));

    patch.number("Me1Attack", 0.f);
    patch.number("Me1Decay", rng.uniform(0.08f, 0.25f));
    patch.number("Me1Sustain", 0.f);
    patch.number("Me1Release", rng.uniform(0.05f, 0.2f));
    // The envelope's first slot targets the noise filter, so each hit sweeps the band-pass rather
    // than the main filter.
    patch.text("Me1M1Dest", "NoiseFilter");
    patch.number("Me1M1Amt", rng.uniform(20.f, 45.f));

    patch.text("ClickType", "NoiseBurst");
    patch.number("ClickLevel", rng.uniform(0.2f, 0.5f));
    patch.number("ClickTune", rng.uniform(1500.f, 4000.f));
    patch.number("ClickDuration", rng.uniform(1.5f, 5.f));

    patch.number("WireMix", rng.uniform(0.f, 0.25f));
    patch.number("WireTune", rng.uniform(400.f, 1200.f));
    patch.number("WireTension", rng.uniform(0.2f, 0.6f));
    patch.number("WireDamping", rng.uniform(0.3f, 0.7f));

    patch.number("RevSend", rng.uniform(0.1f, 0.4f));
    patch.number("RevSize", rng.uniform(30.f, 70.f));
    patch.number("RevDecay", rng.uniform(20.f, 60.f));
    patch.number("FilFreq", rng.uniform(10000.f, 18000.f));
    patch.number("FilRes", 0.f);
    patch.number("EQLow", rng.uniform(-4.f, -1.f));
    patch.number("EQMidFreq", rng.uniform(2000.f, 4000.f));
    patch.number("EQMidGain", rng.uniform(0.f, 3.f));
    // Only the chosen branch draws, so each style spends one word here: 10 to 35 for Industrial, 0
    // to 6 for every other style.
    patch.number("DistAmt",
                 style == RandomStyle::Industrial ? rng.uniform(10.f, 35.f) : rng.uniform(0.f, 6.f));
}

}  // namespace varek
