#pragma once
// Some recipe values are drawn on a scale of their own rather than their
// parameter's: resonance and the transient shaper as percentages, one
// envelope attack in milliseconds. Applied as drawn, the parameter would clamp
// them (nearly every patch would get full resonance and extreme transients),
// so the randomizer hands them over converted. This is the one table of those
// conversions.

#include <array>
#include <string_view>

#include "patch/parsed_patch.h"

namespace varek {

enum class DrawScale : std::uint8_t {
    Percent,       // 0..100 (or -100..100) for a parameter of 0..1 (or -1..1)
    Milliseconds,  // for a parameter in seconds
};

// Any thread. The drawn value on its parameter's scale.
constexpr float to_parameter_scale(DrawScale scale, float drawn) {
    switch (scale) {
        case DrawScale::Percent:
            return drawn / 100.f;
        case DrawScale::Milliseconds:
            return drawn / 1000.f;
    }
    return drawn;
}

struct KeyDrawScale {
    std::string_view key;
    DrawScale scale;
};

// Keys that every recipe, the base defaults and the caps draw on the foreign
// scale; they are converted once, on the finished patch. (The FX recipe's
// millisecond envelope attack shares its key with writers that draw seconds,
// so it converts where it is drawn.)
inline constexpr std::array<KeyDrawScale, 3> KEYS_DRAWN_OFF_SCALE = {{
    {"FilRes", DrawScale::Percent},
    {"TransAttack", DrawScale::Percent},
    {"TransSustain", DrawScale::Percent},
}};

// Any thread. Converts every present key of the table in the patch.
void convert_to_parameter_scales(ParsedPatch& patch);

}  // namespace varek
