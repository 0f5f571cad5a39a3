/*
 * Writes the baseline that every archetype recipe starts from: level, a slight random pan, effect
 * amounts and sends at zero, modulation slots cleared, an open low-pass filter and a plain sine
 * oscillator, with the second oscillator and the noise layer disabled. Recipes then overwrite only
 * what their instrument needs. Any key left here is what the finished patch holds unless a later
 * stage changes it.
 */
#include <string>

#include "randomizer/randomizer_stages.h"

namespace varek {
namespace {

// The first four slots of one modulation source, cleared: depth 0, no
// destination. Slots 5 to 15 are left to the target layer.
void clear_first_slots(PatchDraft& patch, std::string_view source) {
    // Slots are numbered from 1, giving keys like Lfo1M1Amt and Lfo1M1Dest for the source Lfo1.
    for (int slot = 1; slot <= 4; ++slot) {
        const std::string prefix = std::string(source) + "M" + std::to_string(slot);
        patch.number(prefix + "Amt", 0.f);
        // The modulation tail treats the text None as an empty slot, so these slots stay open to
        // it.
        patch.text(prefix + "Dest", "None");
    }
}

}  // namespace

void write_base_defaults(PatchDraft& patch, Archetype archetype, PatchRng& rng) {
    patch.number("Level", 0.8f);
    // Pan is the one value drawn here. Because this draw comes before the recipe's, moving it
    // would shift every later draw from the same generator.
    patch.number("Pan", rng.uniform(-0.1f, 0.1f));
    patch.number("DistAmt", 0.f);
    patch.number("BitCrush", 0.f);
    patch.number("FreqShift", 0.f);
    patch.number("FreqShiftMix", 0.f);
    patch.number("PhaserMix", 0.f);
    patch.number("ChorusMix", 0.f);
    patch.number("DelaySend", 0.f);
    patch.number("RevSend", 0.f);
    patch.number("FilFreq", 18000.f);
    // FilRes, TransAttack and TransSustain are converted from percent on the finished patch, so 0
    // stays 0 either way.
    patch.number("FilRes", 0.f);
    patch.text("FilMode", "LP");
    patch.text("FilModel", "Clean");
    patch.number("EQLow", 0.f);
    patch.number("EQMidGain", 0.f);
    patch.number("EQHigh", 0.f);

    patch.number("Lfo1Rate", 1.f);
    clear_first_slots(patch, "Lfo1");
    patch.number("Lfo2Rate", 1.f);
    clear_first_slots(patch, "Lfo2");
    clear_first_slots(patch, "Me1");
    clear_first_slots(patch, "Me2");

    patch.number("Osc2Enable", 0.f);
    patch.number("Noise2Enable", 0.f);
    patch.text("Archetype", ARCHETYPE_NAMES[static_cast<std::size_t>(archetype)]);
    patch.text("OscWave", "Sine");
    patch.text("SynthType", "Wave");
    patch.number("OscPwm", 0.5f);
    patch.number("OscSync", 1.f);
    patch.number("OscSubLevel", 0.f);
    patch.number("OscSubBypass", 1.f);
    patch.text("OscBraidsWave", "CSaw");
    patch.number("OscTimbre", 0.5f);
    patch.number("OscColor", 0.5f);
    patch.text("Osc2BraidsWave", "CSaw");
    patch.number("Osc2Timbre", 0.5f);
    patch.number("Osc2Color", 0.5f);
    patch.number("RingModMix", 0.f);
    patch.number("WidenerAmt", 0.f);
    patch.number("ClickLevel", 0.f);
    patch.number("ClickTune", 1000.f);
    patch.number("ClickDuration", 2.f);
    patch.number("WireMix", 0.f);
    patch.number("WireTune", 200.f);
    patch.number("WireTension", 0.4f);
    patch.number("WireDamping", 0.4f);
    patch.number("NColor", 50.f);
    patch.number("TransAttack", 0.f);
    patch.number("TransSustain", 0.f);
    patch.number("CompThresh", 0.f);
    patch.number("CompRatio", 1.f);
    patch.number("FeedbackAmt", 0.f);
    patch.text("ClickType", "Off");
}

}  // namespace varek
