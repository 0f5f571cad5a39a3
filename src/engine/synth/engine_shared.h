#pragma once
// The small cells the engine shares with the editor: flags and indices that
// either side reads and writes with plain atomic loads and stores, the last
// writer winning. Each is held by reference count; the last holder frees it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace varek {

inline constexpr std::size_t ENGINE_CHANNELS = 8;

using SharedFlag = std::shared_ptr<std::atomic<bool>>;
using SharedIndex = std::shared_ptr<std::atomic<std::uint64_t>>;
// One flag per channel: mute, solo, enable.
using ChannelFlags = std::shared_ptr<std::array<std::atomic<bool>, ENGINE_CHANNELS>>;

// A channel switch the editor asks for, taken at the next loop start.
enum class QueuedEnable : std::uint8_t { Nothing = 0, Enable = 1, Disable = 2 };
using ChannelEnableRequests = std::shared_ptr<std::array<std::atomic<std::uint8_t>, ENGINE_CHANNELS>>;

// Any thread. New cells with the given start values.
inline SharedFlag new_shared_flag(bool value = false) {
    return std::make_shared<std::atomic<bool>>(value);
}
inline SharedIndex new_shared_index(std::uint64_t value = 0) {
    return std::make_shared<std::atomic<std::uint64_t>>(value);
}
inline ChannelFlags new_channel_flags(bool value = false) {
    auto flags = std::make_shared<std::array<std::atomic<bool>, ENGINE_CHANNELS>>();
    for (auto& flag : *flags) flag.store(value, std::memory_order_relaxed);
    return flags;
}
inline ChannelEnableRequests new_channel_enable_requests() {
    auto requests = std::make_shared<std::array<std::atomic<std::uint8_t>, ENGINE_CHANNELS>>();
    for (auto& request : *requests)
        request.store(std::uint8_t(QueuedEnable::Nothing), std::memory_order_relaxed);
    return requests;
}

static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

}  // namespace varek
