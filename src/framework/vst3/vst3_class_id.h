#pragma once
// The class identifier as the host sees it. Our identifier is 16 text bytes.
// On Linux (and macOS) a VST3 identifier is a plain 16-byte array, so the
// host sees exactly the text's bytes. Windows hosts read the same
// identifier as a COM GUID, whose first three fields are little-endian
// numbers: there the text's bytes 0-3 are stored reversed and bytes 4-5 and
// 6-7 swapped, so that hosts on both systems name the same class.

#include <array>
#include <cstdint>

#include "framework/vst3/vst3_abi.h"

namespace varek {

using Vst3ClassId = std::array<std::uint8_t, 16>;

// Any thread. The text's bytes in COM GUID order.
constexpr Vst3ClassId com_order_class_id(const std::array<char, 16>& text) {
    Vst3ClassId id{};
    for (std::size_t i = 0; i < 16; ++i) id[i] = std::uint8_t(text[i]);
    const Vst3ClassId plain = id;
    for (std::size_t i = 0; i < 4; ++i) id[i] = plain[3 - i];
    id[4] = plain[5];
    id[5] = plain[4];
    id[6] = plain[7];
    id[7] = plain[6];
    return id;
}

// Any thread. The identifier as this platform's hosts store and compare it.
constexpr Vst3ClassId vst3_class_id(const std::array<char, 16>& text) {
#if V3_COM_COMPAT
    return com_order_class_id(text);
#else
    Vst3ClassId id{};
    for (std::size_t i = 0; i < 16; ++i) id[i] = std::uint8_t(text[i]);
    return id;
#endif
}

}  // namespace varek
