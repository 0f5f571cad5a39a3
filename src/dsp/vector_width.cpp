/*
 * Finds the processor's widest vector unit on the first call and caps it by a limit that tests can
 * lower. Both values live in relaxed atomics, so any thread may read the width without a lock.
 */
#include "dsp/vector_width.h"

#include <algorithm>
#include <atomic>

namespace varek {

namespace {

VectorWidth ask_processor() {
    // Also safe before the library's constructors have run.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return VectorWidth::Sixteen;
    if (__builtin_cpu_supports("avx2")) return VectorWidth::Eight;
    return VectorWidth::Four;
}

// 0 until the first call has asked the processor.
std::atomic<std::uint8_t> widest{0};
// Starts at the widest width there is, so vector_width() gives the processor's own width until a
// lower limit is set.
std::atomic<std::uint8_t> limit{std::uint8_t(VectorWidth::Sixteen)};

}  // namespace

VectorWidth widest_vector_width() {
    std::uint8_t w = widest.load(std::memory_order_relaxed);
    // 0 means not yet asked. Threads that make their first call at once may each ask the
    // processor, but they all store the same value.
    if (w == 0) {
        w = std::uint8_t(ask_processor());
        widest.store(w, std::memory_order_relaxed);
    }
    return VectorWidth(w);
}

VectorWidth vector_width() {
    return VectorWidth(std::min(std::uint8_t(widest_vector_width()), limit.load(std::memory_order_relaxed)));
}

VectorWidth limit_vector_width(VectorWidth new_limit) {
    return VectorWidth(limit.exchange(std::uint8_t(new_limit), std::memory_order_relaxed));
}

}  // namespace varek
