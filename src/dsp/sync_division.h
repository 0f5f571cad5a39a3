#pragma once
// The note length of one tempo-synced LFO cycle; the value is the channel
// parameter's index.

#include <cstdint>

namespace varek {

enum class SyncDivision : std::uint8_t {
    Div1_32 = 0,
    Div1_16 = 1,
    Div1_8T = 2,
    Div1_8 = 3,
    Div1_4T = 4,
    Div1_4 = 5,
    Div1_2T = 6,
    Div1_2 = 7,
    Div1_1 = 8,
    Div2_1 = 9,
    Div4_1 = 10,
};

}  // namespace varek
