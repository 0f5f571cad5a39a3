/*
 * Holds the automation menu's categories as fixed tables of lane parameter ids. Each category
 * points at its own constant array, so the spans handed out stay valid for the whole program. The
 * order of CATEGORIES, and of the ids within each array, is the order the menu shows. Putting a
 * parameter into the menu means adding its id to one of these arrays.
 */
#include "editor/song/automation_categories.h"

#include <array>

namespace varek {
namespace {

constexpr std::array<std::uint8_t, 4> MIX{1, 2, 3, 108};
constexpr std::array<std::uint8_t, 7> OSCILLATOR_TARGETS{10, 11, 12, 16, 85, 14, 15};
constexpr std::array<std::uint8_t, 2> NOISE{18, 19};
constexpr std::array<std::uint8_t, 2> FILTER{28, 29};
constexpr std::array<std::uint8_t, 4> FX{32, 33, 34, 35};
constexpr std::array<std::uint8_t, 3> DELAY{46, 44, 45};
constexpr std::array<std::uint8_t, 4> REVERB{52, 47, 48, 49};
constexpr std::array<std::uint8_t, 3> PHASER{56, 53, 54};
constexpr std::array<std::uint8_t, 3> CHORUS{59, 57, 58};
constexpr std::array<std::uint8_t, 1> METAL{22};

// Each span takes its length from its array's declared size.
constexpr std::array<AutomationCategory, 10> CATEGORIES{{
    {"Mix", MIX},
    {"Oscillator", OSCILLATOR_TARGETS},
    {"Noise", NOISE},
    {"Filter", FILTER},
    {"FX", FX},
    {"Delay", DELAY},
    {"Reverb", REVERB},
    {"Phaser", PHASER},
    {"Chorus", CHORUS},
    {"Metal", METAL},
}};

}  // namespace

std::span<const AutomationCategory> automation_categories() {
    return CATEGORIES;
}

}  // namespace varek
