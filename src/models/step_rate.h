#pragma once
// How long one step of a channel pattern lasts, in sixteenth-note ticks.
// Stored as one byte 0..5 and in JSON by name.

#include <array>
#include <cstdint>
#include <string_view>

namespace varek {

enum class StepRate : std::uint8_t {
    s32 = 0,  // half a tick: two steps per tick
    s16 = 1,  // one tick
    s8 = 2,   // two ticks
    s4 = 3,   // four ticks
    s2 = 4,   // eight ticks
    s1 = 5,   // sixteen ticks
};

inline constexpr std::array<std::string_view, 6> STEP_RATE_NAMES = {"s32", "s16", "s8", "s4", "s2", "s1"};

// Any thread.
constexpr std::string_view step_rate_name(StepRate rate) {
    return STEP_RATE_NAMES[std::size_t(rate)];
}

}  // namespace varek
