/*
 * Builds one kick: random_kick draws a variant and writes the body decay and pitch sweep. It then
 * picks the oscillator (deep sine, macro shape or plain wave) and adds click, noise, drive, filter
 * and EQ. Style shapes the ranges through body_decay, drive and click_type. Later stages return
 * early: Clean stops before compression, and only Industrial goes on to metallic noise and bit
 * crush.
 */
#include "randomizer/archetype_generators.h"

namespace varek {
namespace {

constexpr std::array<std::string_view, 9> KICK_BRAIDS_SHAPES = {
    "Particle", "Grain", "SinFold", "Buzz", "WLine", "WMap", "Vosim", "Morph", "CSaw"};

// Analog and Digital share the default range; Industrial has the longest and Clean the shortest.
float body_decay(RandomStyle style, PatchRng& rng) {
    switch (style) {
        case RandomStyle::Industrial:
            return rng.uniform(400.f, 1200.f);
        case RandomStyle::Clean:
            return rng.uniform(200.f, 600.f);
        default:
            return rng.uniform(250.f, 900.f);
    }
}

// Industrial drives hardest, 15 to 55, and Clean lightest, 0 to 5; Digital falls to the default of
// 2 to 12.
float drive(RandomStyle style, PatchRng& rng) {
    switch (style) {
        case RandomStyle::Industrial:
            return rng.uniform(15.f, 55.f);
        case RandomStyle::Analog:
            return rng.uniform(4.f, 18.f);
        case RandomStyle::Clean:
            return rng.uniform(0.f, 5.f);
        default:
            return rng.uniform(2.f, 12.f);
    }
}

// Chosen by style alone, with no draw.
std::string_view click_type(RandomStyle style) {
    switch (style) {
        case RandomStyle::Digital:
            return "Digital";
        case RandomStyle::Industrial:
            return "NoiseBurst";
        default:
            return "Impulse";
    }
}

// Variant 0 (and the macro variant in Clean): a plain waveform whose shape
// follows the style.
void plain_oscillator(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    // Only Industrial spends a draw here, a coin between triangle and sine.
    if (style == RandomStyle::Digital) {
        patch.text("OscWave", "Triangle");
    } else if (style == RandomStyle::Industrial) {
        patch.text("OscWave", rng.chance(0.5) ? "Triangle" : "Sine");
    } else {
        patch.text("OscWave", "Sine");
    }
    patch.text("SynthType", "Wave");
    patch.number("OscFreq", rng.uniform(38.f, 70.f));
}

}  // namespace

// A pitched body with a falling sweep, a short click, a little high-passed
// noise, gentle drive and, outside Clean, compression and transient shaping.
void random_kick(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    const std::uint32_t variant = rng.below(3);

    patch.number("OscAtk", 0.5f);
    // Written for every variant; the deep variant replaces it, along with the sweep depth, using
    // its own ranges.
    patch.number("OscDcy", body_decay(style, rng));
    patch.text("ModMode", "Decay");
    patch.number("ModAmt", rng.uniform(45.f, 90.f));
    patch.number("ModRate", rng.uniform(20.f, 55.f));

    if (variant == 1) {  // deep: lower, longer, shallower sweep
        patch.text("OscWave", "Sine");
        patch.text("SynthType", "Wave");
        patch.number("OscFreq", rng.uniform(34.f, 50.f));
        patch.number("OscDcy", rng.uniform(400.f, 900.f));
        patch.number("ModAmt", rng.uniform(30.f, 60.f));
    } else if (variant == 2 && style != RandomStyle::Clean) {  // macro oscillator
        patch.text("OscWave", "Sine");
        patch.text("SynthType", "Braids");
        patch.text("OscBraidsWave", rng.one_of(KICK_BRAIDS_SHAPES));
        patch.number("OscTimbre", rng.uniform(0.3f, 0.6f));
        patch.number("OscColor", rng.uniform(0.3f, 0.6f));
        patch.number("OscFreq", rng.uniform(40.f, 65.f));
    } else {
        plain_oscillator(patch, style, rng);
    }

    patch.text("ClickType", click_type(style));
    patch.number("ClickLevel", rng.uniform(0.25f, 0.65f));
    patch.number("ClickTune", rng.uniform(600.f, 2500.f));
    patch.number("ClickDuration", rng.uniform(2.f, 8.f));
    // Industrial replaces this with 0.1 to 0.25 when it swaps the noise to metallic.
    patch.number("Mix", rng.uniform(0.f, 0.15f));
    patch.text("NoiseType", "White");
    patch.text("NFilMod", "HP");
    patch.number("NFilFrq", rng.uniform(800.f, 4000.f));
    patch.number("NEnvAtk", 0.f);
    patch.number("NEnvDcy", rng.uniform(5.f, 60.f));
    patch.number("DistAmt", drive(style, rng));
    patch.number("FilFreq", rng.uniform(6000.f, 18000.f));
    patch.number("FilRes", rng.uniform(0.f, 8.f));
    patch.number("EQLow", rng.uniform(2.f, 6.f));
    patch.number("EQMidFreq", rng.uniform(300.f, 600.f));
    patch.number("EQMidGain", rng.uniform(-4.f, 0.f));
    patch.number("EQHigh", rng.uniform(-3.f, 0.f));

    // Clean kicks keep the base compressor and transient keys.
    if (style == RandomStyle::Clean) return;
    patch.number("CompThresh", rng.uniform(-18.f, -6.f));
    patch.number("CompRatio", rng.uniform(2.f, 4.f));
    patch.number("TransAttack", rng.uniform(1.f, 8.f));
    patch.number("TransSustain", rng.uniform(20.f, 60.f));

    // Only Industrial goes on; Analog and Digital stop after compression and transient shaping.
    if (style != RandomStyle::Industrial) return;
    patch.text("NoiseType", "Metallic");
    patch.number("MetalTune", rng.uniform(200.f, 1200.f));
    patch.number("MetalFb", rng.uniform(0.3f, 0.7f));
    patch.number("MetalDamp", rng.uniform(0.2f, 0.6f));
    patch.number("Mix", rng.uniform(0.1f, 0.25f));
    patch.number("BitCrush", rng.uniform(5.f, 25.f));
}

}  // namespace varek
