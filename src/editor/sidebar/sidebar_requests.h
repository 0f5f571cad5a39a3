#pragma once
// What the sidebar's body asks for in one frame and its host carries out
// after the body: a channel's MIDI export, and loading or saving a channel's
// patch. Both are reset before the body draws; the last writer wins.

#include <cstddef>
#include <cstdint>

namespace varek {

struct MidiExportRequest {
    std::uint64_t pending = 0;  // 0 none, 1 pending
    std::size_t channel = 0;
};

struct PresetAction {
    enum Kind : std::uint8_t { Save = 0, Load = 1, None = 2 };
    Kind kind = None;
    std::size_t channel = 0;
};

}  // namespace varek
