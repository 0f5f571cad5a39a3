/*
 * Adds optional modulation after a recipe and the style rules have run: an LFO 1 movement, a
 * mod-envelope 1 sweep and an LFO 2 sample-and-hold on the filter. Each is added only when its
 * first slot is still free, so a recipe's own first-slot routing is not overwritten. The style
 * sets each chance and, for LFO 1, the wave and the rate range.
 */
#include "randomizer/randomizer_stages.h"

namespace varek {
namespace {

bool slot_is_free(const PatchDraft& patch, std::string_view dest_key) {
    const std::string_view dest = patch.text_of(dest_key);
    // Both an absent key and None count as free, and the base defaults write None.
    return dest.empty() || dest == "None";
}

double lfo1_chance(RandomStyle style) {
    switch (style) {
        case RandomStyle::Clean:
            return 0.1;
        case RandomStyle::Analog:
            return 0.6;
        default:
            return 0.4;
    }
}

// Analog, Digital and Chaos draw one number for the wave. Other styles draw none, which shifts
// every later draw.
std::string_view lfo1_wave(RandomStyle style, PatchRng& rng) {
    switch (style) {
        case RandomStyle::Analog:
            return rng.chance(0.7) ? "Sine" : "Tri";
        case RandomStyle::Digital:
        case RandomStyle::Chaos:
            return rng.chance(0.4) ? "S&H" : "Sqr";
        default:
            return "Sine";
    }
}

float lfo1_rate(RandomStyle style, PatchRng& rng) {
    switch (style) {
        case RandomStyle::Analog:
            return rng.uniform(0.1f, 2.f);
        case RandomStyle::Industrial:
            return rng.uniform(5.f, 20.f);
        default:
            return rng.uniform(0.5f, 8.f);
    }
}

// Slow or fast movement of pitch, filter, pan, pulse width or level.
void add_lfo1_movement(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    patch.text("Lfo1Wave", lfo1_wave(style, rng));
    patch.number("Lfo1Rate", lfo1_rate(style, rng));
    // Picks 0 to 2 give Pitch, 3 to 5 Filter, 6 and 7 Pan, 8 OscPwm, and anything else Level.
    const std::uint32_t pick = rng.below(10);
    if (pick < 3) {
        patch.text("Lfo1M1Dest", "Pitch");
        patch.number("Lfo1M1Amt", rng.uniform(3.f, 10.f));
    } else if (pick < 6) {
        patch.text("Lfo1M1Dest", "Filter");
        patch.number("Lfo1M1Amt", rng.uniform(8.f, 25.f));
    } else if (pick < 8) {
        patch.text("Lfo1M1Dest", "Pan");
        patch.number("Lfo1M1Amt", rng.uniform(15.f, 50.f));
    } else if (pick == 8) {
        patch.text("Lfo1M1Dest", "OscPwm");
        patch.number("Lfo1M1Amt", rng.uniform(10.f, 40.f));
    } else {
        patch.text("Lfo1M1Dest", "Level");
        patch.number("Lfo1M1Amt", rng.uniform(5.f, 20.f));
    }
}

// A one-shot sweep: the macro oscillator's timbre or the FM depth where the
// oscillator has them, else the filter or the pitch.
void add_envelope1_sweep(PatchDraft& patch, PatchRng& rng) {
    patch.number("Me1Attack", rng.uniform(0.f, 0.5f));
    patch.number("Me1Decay", rng.uniform(0.1f, 1.5f));
    patch.number("Me1Sustain", 0.f);
    patch.number("Me1Release", rng.uniform(0.1f, 1.f));

    const std::string_view synth = patch.text_of("SynthType");
    // The 50% checks run only for a matching synth type. A Braids or FM patch that loses its coin
    // still falls through to the filter-or-pitch draw.
    if (synth == "Braids" && rng.chance(0.5)) {
        patch.text("Me1M1Dest", "BraidsTimbre");
        patch.number("Me1M1Amt", rng.uniform(30.f, 80.f));
    } else if (synth == "FM" && rng.chance(0.5)) {
        patch.text("Me1M1Dest", "FmAmount");
        patch.number("Me1M1Amt", rng.uniform(30.f, 80.f));
    } else if (rng.chance(0.6)) {
        patch.text("Me1M1Dest", "Filter");
        patch.number("Me1M1Amt", rng.uniform(30.f, 90.f));
    } else {
        patch.text("Me1M1Dest", "Pitch");
        patch.number("Me1M1Amt", rng.uniform(15.f, 50.f));
    }
}

}  // namespace

void apply_modulation_tail(PatchDraft& patch, RandomStyle style, PatchRng& rng) {
    // The free check runs first, so a taken slot costs no random draw.
    if (slot_is_free(patch, "Lfo1M1Dest") && rng.chance(lfo1_chance(style)))
        add_lfo1_movement(patch, style, rng);

    const double envelope_chance = style == RandomStyle::Clean ? 0.2 : 0.7;
    // Clean gets the envelope sweep with a 0.2 chance, every other style with 0.7.
    if (slot_is_free(patch, "Me1M1Dest") && rng.chance(envelope_chance)) add_envelope1_sweep(patch, rng);

    if (!slot_is_free(patch, "Lfo2M1Dest")) return;
    // Chaos always adds LFO 2, Digital does with a 0.4 chance, and no other style does. The
    // Digital draw happens only after the slot is found free.
    const bool lfo2 = style == RandomStyle::Chaos || (style == RandomStyle::Digital && rng.chance(0.4));
    if (!lfo2) return;
    patch.text("Lfo2Wave", "S&H");
    patch.number("Lfo2Rate", rng.uniform(4.f, 12.f));
    patch.text("Lfo2M1Dest", "Filter");
    patch.number("Lfo2M1Amt", rng.uniform(15.f, 40.f));
}

}  // namespace varek
