#pragma once
// What the last frame showed of data that other threads change (the audio
// thread's meters, positions and flags, the host's parameter writes, the
// workers' results), so that between frames the editor can tell whether a
// new frame would show anything new, without drawing one. Each entry reads
// a number that moves when its data does (a cell, a write counter, a queue's
// length); the frame records the number it drew from, and `moved` compares.
// An animation that knows when it next changes (a blinking cursor) sets a
// time instead.
//
//     watch_cell(ui, state.play_position, position);    // drawn from `position`
//     frame_watch(ui.memory).watch_at(next_blink);
//
// The entries of a frame replace those of the frame before; storage is kept,
// so a frame allocates nothing here once the editor has drawn a few.
//
// Threads: GUI thread.

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "editor/editor_context.h"
#include "editor/gui_memory.h"

namespace varek {

class FrameWatch {
public:
    using Clock = std::chrono::steady_clock;
    // Reads a source's number now; the source is whatever the entry points at.
    using Read = std::uint64_t (*)(const void* source);

    // Start of a frame: the last frame's entries go.
    void clear();
    // In a frame: the frame drew from `source` when `read` gave `shown`.
    void watch(const void* source, Read read, std::uint64_t shown);
    // In a frame: a frame is due at `when` at the latest.
    void watch_at(Clock::time_point when);

    // Between frames: whether some entry reads otherwise now, or its time
    // has come.
    bool moved(Clock::time_point now = Clock::now()) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        const void* source;
        Read read;
        std::uint64_t shown;
    };
    std::vector<Entry> entries_;
    std::optional<Clock::time_point> due_;
};

// Any thread. A cell's value as the number a watch compares (a float by its bits).
template <class T>
std::uint64_t watched_number(T value) {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<std::uint32_t>(value);
    } else {
        return std::uint64_t(value);
    }
}

// The editor's watch, kept in the window's memory.
FrameWatch& frame_watch(GuiMemory& memory);
const FrameWatch* find_frame_watch(const GuiMemory& memory);

// In a frame: the frame drew `cell` as `shown`.
template <class T>
void watch_cell(EditorContext& ui, const std::atomic<T>& cell, T shown) {
    frame_watch(ui.memory).watch(
        &cell,
        [](const void* source) {
            return watched_number(
                static_cast<const std::atomic<T>*>(source)->load(std::memory_order_relaxed));
        },
        watched_number(shown));
}

// In a frame: the frame drew `cell` as it is now.
template <class T>
void watch_cell(EditorContext& ui, const std::atomic<T>& cell) {
    watch_cell(ui, cell, cell.load(std::memory_order_relaxed));
}

}  // namespace varek
