#pragma once
// Hosts address a parameter by a 31-bit number derived from its identifier
// text, so saved automation and projects follow the identifier across
// versions: h = 31 h + byte over the bytes (wrapping 32-bit), top bit cleared.

#include <cstdint>
#include <string_view>

namespace varek {

// Host ids from here to 0x7FFFFFFF belong to the VST3 wrapper's hidden MIDI
// controller parameters (16 channels x 130 controllers); no identifier of
// ours may hash into this range.
inline constexpr std::uint32_t FIRST_RESERVED_HOST_PARAM_ID = 0x7FFFF7E0;

// Any thread.
constexpr std::uint32_t host_param_id(std::string_view identifier) {
    std::uint32_t h = 0;
    for (char c : identifier) h = h * 31u + static_cast<unsigned char>(c);
    return h & 0x7FFFFFFFu;
}

}  // namespace varek
