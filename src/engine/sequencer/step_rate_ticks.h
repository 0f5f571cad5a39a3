#pragma once
// How a channel's step rate maps steps onto sixteenth-note ticks.

#include <cstdint>

#include "models/step_rate.h"

namespace varek {

// Any thread. log2 of the ticks one step lasts: s16 0, s8 1, s4 2, s2 3,
// s1 4. s32 also gives 0: its two steps share one tick, and the step index of
// a tick for lane playback is the tick itself.
constexpr unsigned step_rate_shift(StepRate rate) {
    switch (rate) {
        case StepRate::s32:
        case StepRate::s16:
            return 0;
        case StepRate::s8:
            return 1;
        case StepRate::s4:
            return 2;
        case StepRate::s2:
            return 3;
        case StepRate::s1:
            return 4;
    }
    return 0;
}

}  // namespace varek
