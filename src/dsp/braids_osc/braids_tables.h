#pragma once
// Constant tables of the macro oscillator's FM and formant shapes.

#include <array>

namespace varek {

// Modulator-to-carrier ratios of the two-operator FM shapes, picked by colour.
inline constexpr std::array<float, 16> FM_RATIOS = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f,
                                                    3.0f, 3.5f,  4.0f, 5.0f,  6.0f, 7.0f,  8.0f, 11.0f};

// F1, F2, F3 in Hz of the vowels a, e, i, o, u.
inline constexpr std::array<std::array<float, 3>, 5> VOWEL_FORMANTS = {{
    {730.f, 1090.f, 2440.f},
    {530.f, 1840.f, 2480.f},
    {270.f, 2290.f, 3010.f},
    {570.f, 840.f, 2410.f},
    {300.f, 870.f, 2240.f},
}};

// Five formants in Hz, [voice][vowel][formant]; voices bass, tenor,
// countertenor, alto, soprano; vowels a, e, i, o, u.
inline constexpr std::array<std::array<std::array<float, 5>, 5>, 5> VOICE_FORMANTS = {{
    {{{600, 1040, 2250, 2450, 2750},
      {400, 1620, 2400, 2800, 3100},
      {250, 1750, 2600, 3050, 3340},
      {400, 750, 2400, 2600, 2900},
      {350, 600, 2400, 2675, 2950}}},
    {{{650, 1080, 2650, 2900, 3250},
      {400, 1700, 2600, 3200, 3580},
      {290, 1870, 2800, 3250, 3540},
      {400, 800, 2600, 2800, 3000},
      {350, 600, 2700, 2900, 3300}}},
    {{{660, 1120, 2750, 3000, 3350},
      {440, 1800, 2700, 3000, 3300},
      {270, 1850, 2900, 3350, 3590},
      {430, 820, 2700, 3000, 3300},
      {370, 630, 2750, 3000, 3400}}},
    {{{800, 1150, 2800, 3500, 4950},
      {400, 1600, 2700, 3300, 4950},
      {350, 1700, 2700, 3700, 4950},
      {450, 800, 2830, 3500, 4950},
      {325, 700, 2530, 3500, 4950}}},
    {{{800, 1150, 2900, 3900, 4950},
      {350, 2000, 2800, 3600, 4950},
      {270, 2140, 2950, 3900, 4950},
      {450, 800, 2830, 3800, 4950},
      {325, 700, 2700, 3800, 4950}}},
}};

// Level of each of the five formants.
inline constexpr std::array<float, 5> FORMANT_GAINS = {1.0f, 0.7f, 0.5f, 0.35f, 0.2f};

}  // namespace varek
