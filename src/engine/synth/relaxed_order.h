#pragma once
// The memory order of the engine's counters and flags whose loads and stores
// order nothing else (meters, positions, request flags): one name for it.

#include <atomic>

namespace varek {

inline constexpr std::memory_order RELAXED = std::memory_order_relaxed;

}  // namespace varek
