#pragma once
// A noise layer's source; the value is the channel parameter's index.
// KarplusStrong is rendered by the voice's strings; the noise generator is silent for it.

#include <cstdint>

namespace varek {

enum class NoiseType : std::uint8_t {
    White = 0,
    Pink = 1,
    Brown = 2,
    Metallic = 3,
    Velvet = 4,
    Sample = 5,
    KarplusStrong = 6,
};

}  // namespace varek
