#pragma once
// The editor window's state that lives with the parameter tree: its logical
// size and whether it is open. Handed to the editor when it is created; not
// part of the saved state.

#include <atomic>
#include <cstdint>

namespace varek {

struct EditorWindowState {
    static constexpr std::uint32_t DEFAULT_WIDTH = 1080;
    static constexpr std::uint32_t DEFAULT_HEIGHT = 664;
    // The smallest window a host may resize the editor to: the layout's
    // 1520 × 940 points at its smallest zoom, 0.3.
    static constexpr std::uint32_t MIN_WIDTH = 456;
    static constexpr std::uint32_t MIN_HEIGHT = 282;
    // The largest: far beyond any screen, small enough for any GL texture.
    static constexpr std::uint32_t MAX_WIDTH = 8192;
    static constexpr std::uint32_t MAX_HEIGHT = 8192;

    // GUI thread writes; host threads may read the size when asked for it.
    std::atomic<std::uint32_t> width{DEFAULT_WIDTH};
    std::atomic<std::uint32_t> height{DEFAULT_HEIGHT};
    std::atomic<bool> open{false};
};

}  // namespace varek
