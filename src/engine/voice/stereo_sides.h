#pragma once
// Most drum sounds are mono until the stereo effects at the end of the
// chain, so a left/right pair of units usually gets the same block on both
// sides and, having always had the same input and settings, holds the same
// state. The voice then runs only the left unit and copies its result: the
// right unit is left behind (stale) while the left one stands for both, and
// takes over the left one's state the first time the two sides differ. The
// result is the same, bit for bit, as running both units.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace varek {

// Audio thread. True when the two blocks (of one size) hold the same
// samples, bit for bit. The blocks are short and mostly the same when this
// asks, so the bits' differences are ORed together without an early exit, a
// loop the compiler turns into vector instructions in place of a call.
inline bool same_block(std::span<const float> left, std::span<const float> right) {
    std::uint32_t differ = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        std::uint32_t a, b;
        std::memcpy(&a, left.data() + i, sizeof a);
        std::memcpy(&b, right.data() + i, sizeof b);
        differ |= a ^ b;
    }
    return differ == 0;
}

// Audio thread. Runs `run(unit, block)` for both sides of a pair. `shared`
// says the left unit stands for both (the right one is stale); `mono` says
// the two blocks are the same, before and after.
// `run_both(left, right, l, r)` runs both sides where they differ (a unit
// whose two sides run faster together than one after the other).
template <class Unit, class Run, class RunBoth>
void run_sides(Unit& left, Unit& right, bool& shared, bool& mono, std::span<float> l, std::span<float> r,
               Run&& run, RunBoth&& run_both) {
    if (shared && mono) {
        run(left, l);
        std::copy(l.begin(), l.end(), r.begin());
        return;
    }
    if (shared) {
        right = left;  // same sizes: copies without allocating
        shared = false;
    }
    run_both(left, right, l, r);
    mono = same_block(l, r);
    // Small units whose states meet again can share once more (their bytes
    // compare equal only when every value does).
    if constexpr (std::is_trivially_copyable_v<Unit>) shared = std::memcmp(&left, &right, sizeof(Unit)) == 0;
}

// Audio thread. run_sides with one side after the other where they differ.
template <class Unit, class Run>
void run_sides(Unit& left, Unit& right, bool& shared, bool& mono, std::span<float> l, std::span<float> r,
               Run&& run) {
    run_sides(
        left, right, shared, mono, l, r, run,
        [&run](Unit& left_unit, Unit& right_unit, std::span<float> left_block, std::span<float> right_block) {
            run(left_unit, left_block);
            run(right_unit, right_block);
        });
}

}  // namespace varek
