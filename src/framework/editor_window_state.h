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

    // GUI thread writes; host threads may read the size when asked for it.
    std::atomic<std::uint32_t> width{DEFAULT_WIDTH};
    std::atomic<std::uint32_t> height{DEFAULT_HEIGHT};
    std::atomic<bool> open{false};
};

}  // namespace varek
