#include "randomizer/archetype_generators.h"

namespace varek {
namespace {

// Oscillator and noise decays share one range per variant; the shorter the
// cymbal, the less reverb.
struct CymbalDecay {
    float lo, hi;
    float reverb_ceiling;
};
constexpr CymbalDecay CYMBAL_DECAYS[] = {
    {3000.f, 8000.f, 0.25f}, {4000.f, 8000.f, 0.2f}, {800.f, 2500.f, 0.15f}};

}  // namespace

// An FM body over high-passed metallic noise, long or short by variant, with
// a little wire, a low cut, a high lift and some reverb.
void random_cymbal(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    const CymbalDecay& decay = CYMBAL_DECAYS[rng.below(3)];

    patch.text("SynthType", "FM");
    patch.number("OscFreq", rng.uniform(200.f, 800.f));
    patch.number("FMRatio", rng.uniform(2.5f, 11.f));
    patch.number("FMAmt", rng.uniform(50.f, 95.f));
    patch.number("OscAtk", rng.uniform(0.f, 5.f));
    const float osc_decay = rng.uniform(decay.lo, decay.hi);
    const float noise_decay = rng.uniform(decay.lo, decay.hi);

    patch.number("OscDcy", osc_decay);
    patch.number("Mix", rng.uniform(0.4f, 0.85f));
    patch.text("NoiseType", "Metallic");
    patch.number("MetalTune", rng.uniform(2000.f, 10000.f));
    patch.number("MetalFb", rng.uniform(0.3f, 0.7f));
    patch.number("MetalDamp", rng.uniform(0.1f, 0.5f));

    patch.text("NFilMod", "HP");
    patch.number("NFilFrq", rng.uniform(2000.f, 8000.f));
    patch.number("NEnvDcy", noise_decay);
    patch.number("NColor", rng.uniform(55.f, 85.f));
    patch.number("WireMix", rng.uniform(0.f, 0.2f));
    patch.number("WireTune", rng.uniform(800.f, 3000.f));
    patch.number("WireTension", rng.uniform(0.1f, 0.4f));
    patch.number("WireDamping", rng.uniform(0.4f, 0.8f));
    patch.number("FilFreq", rng.uniform(8000.f, 18000.f));
    patch.number("FilRes", rng.uniform(0.f, 5.f));
    patch.number("EQLow", rng.uniform(-6.f, -2.f));
    patch.number("EQHigh", rng.uniform(1.f, 4.f));

    patch.number("RevSend", rng.uniform(0.05f, decay.reverb_ceiling));
    patch.number("DistAmt",
                 style == RandomStyle::Industrial ? rng.uniform(5.f, 25.f) : rng.uniform(0.f, 5.f));
}

}  // namespace varek
