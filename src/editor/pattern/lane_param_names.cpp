/*
 * Holds the constant tables behind the custom-lane names and the add-lane menu. One list pairs
 * each lane id with its display name in menu order, and fifteen named groups each view a fixed
 * array of ids. The accessors hand out spans over these static arrays, so the views stay valid for
 * the whole run. The name lookup scans the same list the menu order comes from.
 */
#include "editor/pattern/lane_param_names.h"

#include <array>

namespace varek {
namespace {

// Rows follow menu order, not id order, so the ids jump: 108 sits after 3 in Global, and 83 closes
// that group. The lookup below returns the first row whose id matches.
constexpr std::array<LaneParamName, 107> NAMES{{
    {1, "Level"},
    {2, "Pan"},
    {3, "Mix"},
    {108, "Morph"},
    {4, "Osc Layer Mix"},
    {5, "Noise Layer Mix"},
    {6, "Comp Thresh"},
    {7, "Comp Ratio"},
    {8, "Trans Attack"},
    {9, "Trans Sustain"},
    {83, "Feedback Amt"},
    {10, "Pitch"},
    {11, "PWM"},
    {12, "Sync"},
    {13, "Sub Level"},
    {14, "FM Amt"},
    {15, "FM Ratio"},
    {16, "Osc Attack"},
    {17, "Osc Decay"},
    {85, "Decay"},
    {75, "Pitch Curve"},
    {76, "Pitch Hold"},
    {77, "FM Decay"},
    {60, "Pitch Mod Amt"},
    {61, "Pitch Mod Rate"},
    {65, "Cluster Spread"},
    {86, "Braids Timbre"},
    {87, "Braids Color"},
    {107, "Braids Wave"},
    {90, "Osc2 Pitch"},
    {91, "Osc2 PWM"},
    {92, "Osc2 Sync"},
    {93, "Osc2 FM Amt"},
    {94, "Osc2 FM Ratio"},
    {95, "Osc2 Attack"},
    {96, "Osc2 Decay"},
    {78, "Osc2 Pitch Curve"},
    {79, "Osc2 Pitch Hold"},
    {80, "Osc2 FM Decay"},
    {66, "Osc2 Cluster Spread"},
    {88, "Osc2 Braids Timbre"},
    {89, "Osc2 Braids Color"},
    {18, "Noise Filter"},
    {19, "Noise Q"},
    {20, "Noise Attack"},
    {21, "Noise Decay"},
    {81, "Noise Color"},
    {97, "Noise2 Filter"},
    {98, "Noise2 Q"},
    {99, "Noise2 Attack"},
    {100, "Noise2 Decay"},
    {82, "Noise2 Color"},
    {22, "Metal Tune"},
    {23, "Metal Feedback"},
    {24, "Metal Damp"},
    {101, "Noise2 Metal Tune"},
    {102, "Noise2 Metal Feed"},
    {103, "Noise2 Metal Damp"},
    {25, "Sample Pitch"},
    {26, "Sample Start"},
    {27, "Sample Length"},
    {104, "Noise2 Sample Pitch"},
    {105, "Noise2 Sample Start"},
    {106, "Noise2 Sample Length"},
    {62, "Click Level"},
    {63, "Click Tune"},
    {64, "Click Duration"},
    {67, "Wire Mix"},
    {68, "Wire Tune"},
    {69, "Wire Tension"},
    {70, "Wire Damping"},
    {71, "Noise2 Wire Mix"},
    {72, "Noise2 Wire Tune"},
    {73, "Noise2 Wire Tension"},
    {74, "Noise2 Wire Damping"},
    {28, "Filter Freq"},
    {29, "Resonance"},
    {30, "Filter Drive"},
    {31, "Filter Model"},
    {32, "Distortion"},
    {33, "BitCrush"},
    {34, "FreqShift"},
    {35, "FreqShift Mix"},
    {36, "EQ Low"},
    {37, "EQ Mid"},
    {38, "EQ Mid Freq"},
    {39, "EQ High"},
    {40, "RingMod Freq"},
    {41, "RingMod Mix"},
    {42, "Widener"},
    {43, "Wavefold"},
    {46, "Delay Send"},
    {44, "Delay Time"},
    {45, "Delay Feed"},
    {52, "Reverb Send"},
    {47, "Reverb Size"},
    {48, "Reverb Decay"},
    {49, "Reverb Damp"},
    {50, "Reverb Pinch"},
    {51, "Reverb Squeeze"},
    {56, "Phaser Mix"},
    {53, "Phaser Rate"},
    {54, "Phaser Depth"},
    {55, "Phaser Feed"},
    {59, "Chorus Mix"},
    {57, "Chorus Rate"},
    {58, "Chorus Depth"},
}};

// Each group lists its ids in the order their rows take in NAMES. The add-lane menu draws them in
// this order under the group's name.
constexpr std::array<std::uint8_t, 11> GROUP_0{1, 2, 3, 108, 4, 5, 6, 7, 8, 9, 83};
constexpr std::array<std::uint8_t, 17> GROUP_1{10, 11, 12, 13, 14, 15, 16, 17, 85,
                                               75, 76, 77, 60, 61, 65, 86, 87};
constexpr std::array<std::uint8_t, 13> GROUP_2{90, 91, 92, 93, 94, 95, 96, 78, 79, 80, 66, 88, 89};
constexpr std::array<std::uint8_t, 5> GROUP_3{18, 19, 20, 21, 81};
constexpr std::array<std::uint8_t, 5> GROUP_4{97, 98, 99, 100, 82};
constexpr std::array<std::uint8_t, 6> GROUP_5{22, 23, 24, 101, 102, 103};
constexpr std::array<std::uint8_t, 6> GROUP_6{25, 26, 27, 104, 105, 106};
constexpr std::array<std::uint8_t, 3> GROUP_7{62, 63, 64};
constexpr std::array<std::uint8_t, 8> GROUP_8{67, 68, 69, 70, 71, 72, 73, 74};
constexpr std::array<std::uint8_t, 3> GROUP_9{28, 29, 30};
constexpr std::array<std::uint8_t, 12> GROUP_10{32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
constexpr std::array<std::uint8_t, 3> GROUP_11{46, 44, 45};
constexpr std::array<std::uint8_t, 6> GROUP_12{52, 47, 48, 49, 50, 51};
constexpr std::array<std::uint8_t, 4> GROUP_13{56, 53, 54, 55};
constexpr std::array<std::uint8_t, 3> GROUP_14{59, 57, 58};

// The spans refer to the GROUP_n arrays above. These are constexpr namespace-scope arrays with
// static storage, so the spans remain valid for the whole run.
constexpr std::array<LaneParamGroup, 15> LANE_GROUPS{{
    {"Global", GROUP_0},
    {"Oscillator", GROUP_1},
    {"Oscillator 2", GROUP_2},
    {"Noise", GROUP_3},
    {"Noise 2", GROUP_4},
    {"Metal", GROUP_5},
    {"Sample", GROUP_6},
    {"Click", GROUP_7},
    {"Wire", GROUP_8},
    {"Filter", GROUP_9},
    {"FX", GROUP_10},
    {"Delay", GROUP_11},
    {"Reverb", GROUP_12},
    {"Phaser", GROUP_13},
    {"Chorus", GROUP_14},
}};

}  // namespace

// Returns a view over the static table without copying it, in menu order.
std::span<const LaneParamName> lane_param_display_names() {
    return NAMES;
}

std::span<const LaneParamGroup> lane_param_groups() {
    return LANE_GROUPS;
}

// Runs a linear scan over the rows and returns the name of the first matching id. An id absent
// from the table yields an empty view, which callers replace with a placeholder such as "?".
// Absent ids include 0, 84 and anything above 108.
std::string_view lane_param_display_name(std::uint8_t id) {
    for (const LaneParamName& row : NAMES)
        if (row.id == id) return row.name;
    return {};
}

}  // namespace varek
