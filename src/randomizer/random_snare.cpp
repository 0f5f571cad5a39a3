/*
 * Fills a draft with a randomly drawn snare: one of three body sources, then click, noise layer,
 * wires, an envelope on the noise filter, drive, filter, EQ and transient settings. Every value
 * comes from the shared rng in a fixed order, so moving, adding or skipping a draw changes every
 * later value for the same rng state. Style picks the drive, click type, noise type and plain-tone
 * mix; the variant picks the body.
 */
#include "randomizer/archetype_generators.h"

namespace varek {
namespace {

// Only body variant 2 draws from these seven shapes.
constexpr std::array<std::string_view, 7> SNARE_BRAIDS_SHAPES = {
    "Fm", "FeedFm", "ChaosFm", "TwinPk", "FltNoise", "TripleRing", "Vosim"};

// Used by the plain-tone body only: Industrial draws 0.65–0.85, Clean 0.3–0.5, and every other
// style, Chaos included, 0.45–0.7.
float plain_tone_noise_mix(RandomStyle style, PatchRng& rng) {
    switch (style) {
        case RandomStyle::Industrial:
            return rng.uniform(0.65f, 0.85f);
        case RandomStyle::Clean:
            return rng.uniform(0.3f, 0.5f);
        default:
            return rng.uniform(0.45f, 0.7f);
    }
}

// Clean returns 0 without drawing, so it uses one rng value fewer. Industrial's 15–45 can pass 40,
// which arms the resonance cap in apply_safety_caps, though FilRes here never exceeds 5.
float snare_drive(RandomStyle style, PatchRng& rng) {
    switch (style) {
        case RandomStyle::Industrial:
            return rng.uniform(15.f, 45.f);
        case RandomStyle::Analog:
            return rng.uniform(3.f, 15.f);
        case RandomStyle::Clean:
            return 0.f;
        default:
            return rng.uniform(0.f, 8.f);
    }
}

// Writes oscillator, synth type, pitch, WireMix and Mix for the variant; any value other than 0
// and 1 takes the macro-shape branch.
void body_source(PatchDraft& patch, std::uint32_t variant, RandomStyle style, PatchRng& rng) {
    if (variant == 0) {  // plain tone, strong wires
        patch.text("OscWave", style == RandomStyle::Analog ? "Triangle" : "Sine");
        patch.text("SynthType", "Wave");
        patch.number("OscFreq", rng.uniform(140.f, 300.f));
        patch.number("WireMix", rng.uniform(0.3f, 0.65f));
        patch.number("Mix", plain_tone_noise_mix(style, rng));
    } else if (variant == 1) {  // tuned triangle, few wires
        patch.text("OscWave", "Triangle");
        patch.text("SynthType", "Wave");
        // Twelve notes, both ends included; this branch's low WireMix is the case the wire check
        // in random_snare looks at.
        patch.number("OscFreq", note_frequency(rng.integer_inclusive(52, 63)));
        patch.number("WireMix", rng.uniform(0.f, 0.2f));
        patch.number("Mix", rng.uniform(0.3f, 0.5f));
    } else {  // noisy or FM macro shape, medium wires
        patch.text("OscWave", "Sine");
        patch.text("SynthType", "Braids");
        patch.text("OscBraidsWave", rng.one_of(SNARE_BRAIDS_SHAPES));
        patch.number("OscTimbre", rng.uniform(0.4f, 0.75f));
        patch.number("OscColor", rng.uniform(0.4f, 0.8f));
        patch.number("OscFreq", note_frequency(rng.integer_inclusive(51, 62)));
        patch.number("WireMix", rng.uniform(0.1f, 0.4f));
        patch.number("Mix", rng.uniform(0.4f, 0.65f));
    }
}

}  // namespace

// A short pitched body with a small drop, a bright click, high-passed noise
// swept by modulation envelope 1, snare wires, a high-pass main filter and,
// outside Clean, transient shaping.
void random_snare(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    // Drawn first, so it takes the same rng position for every style.
    const std::uint32_t variant = rng.below(3);

    patch.number("OscAtk", 0.5f);
    patch.number("OscDcy", rng.uniform(80.f, 350.f));
    patch.text("ModMode", "Decay");
    patch.number("ModAmt", rng.uniform(15.f, 40.f));
    patch.number("ModRate", rng.uniform(30.f, 70.f));

    body_source(patch, variant, style, rng);

    // Industrial gets a noise burst and every other style an impulse; the three click values are
    // drawn alike for all.
    patch.text("ClickType", style == RandomStyle::Industrial ? "NoiseBurst" : "Impulse");
    patch.number("ClickLevel", rng.uniform(0.15f, 0.5f));
    patch.number("ClickTune", rng.uniform(2000.f, 6000.f));
    patch.number("ClickDuration", rng.uniform(1.f, 4.f));

    // Digital swaps in a metallic source and draws three values; the others draw once, White on a
    // 0.7 chance, else Pink.
    if (style == RandomStyle::Digital) {
        patch.text("NoiseType", "Metallic");
        patch.number("MetalTune", rng.uniform(1500.f, 6000.f));
        patch.number("MetalFb", rng.uniform(0.2f, 0.5f));
        patch.number("MetalDamp", rng.uniform(0.1f, 0.4f));
    } else {
        patch.text("NoiseType", rng.chance(0.7) ? "White" : "Pink");
    }
    patch.text("NFilMod", "HP");
    patch.number("NFilFrq", rng.uniform(250.f, 900.f));
    patch.number("NFilQ", rng.uniform(0.5f, 2.f));
    patch.number("NEnvAtk", 0.f);
    patch.number("NEnvDcy", rng.uniform(80.f, 450.f));
    patch.number("NColor", rng.uniform(40.f, 70.f));

    // A snare without wires keeps the layer's wire settings.
    const bool has_wires = !patch.has_number("WireTune") || patch.number_or("WireMix", 0.f) > 0.f;
    if (has_wires) {
        patch.number("WireTune", rng.uniform(150.f, 500.f));
        patch.number("WireTension", rng.uniform(0.2f, 0.7f));
        patch.number("WireDamping", rng.uniform(0.2f, 0.6f));
    }

    // Zero attack and sustain make envelope 1 a single decaying push, aimed at the noise filter
    // below.
    patch.number("Me1Attack", 0.f);
    patch.number("Me1Decay", rng.uniform(0.05f, 0.3f));
    patch.number("Me1Sustain", 0.f);
    patch.number("Me1Release", rng.uniform(0.05f, 0.2f));
    patch.text("Me1M1Dest", "NoiseFilter");
    patch.number("Me1M1Amt", rng.uniform(20.f, 50.f));

    patch.number("DistAmt", snare_drive(style, rng));
    patch.text("FilMode", "HP");
    // OscDcy tops out at 350 here, so the 5000 decay ceiling in apply_safety_caps never changes a
    // snare.
    patch.number("FilFreq", rng.uniform(60.f, 180.f));
    patch.number("FilRes", rng.uniform(0.f, 5.f));
    patch.number("EQLow", rng.uniform(-2.f, 2.f));
    patch.number("EQMidFreq", rng.uniform(1500.f, 3500.f));
    patch.number("EQMidGain", rng.uniform(0.f, 4.f));
    patch.number("EQHigh", rng.uniform(0.f, 4.f));

    // Clean snares get no transient settings and draw two values fewer.
    if (style == RandomStyle::Clean) return;
    patch.number("TransAttack", rng.uniform(0.5f, 4.f));
    patch.number("TransSustain", rng.uniform(10.f, 40.f));
}

}  // namespace varek
