#pragma once
// One parameter change of a block, recorded while the record switch is on:
// the block snapshot produces them from diff_voice_params and the engine
// sends them to the song worker as automation.

#include <cstdint>

namespace varek {

struct ParamChange {
    std::uint64_t channel = 0;  // 0..7
    std::uint8_t param = 0;     // LaneParam identifier
    float value = 0.f;          // the new value, in the parameter's own unit

    bool operator==(const ParamChange&) const = default;
};

}  // namespace varek
