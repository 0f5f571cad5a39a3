#pragma once
// The multi-model filter's character; the value is the channel parameter's index.

#include <cstdint>

namespace varek {

enum class FilterModel : std::uint8_t {
    Standard = 0,
    ThreeOhThree = 1,
    LittleFatty = 2,
    Grandad = 3,
    Japan = 4,
    ChildGenius = 5,
    Comb = 6,
    Ladder = 7,
    ObXd = 8,
    CutoffWarp = 9,
    ResonanceWarp = 10,
    SampleHold = 11,
};

}  // namespace varek
