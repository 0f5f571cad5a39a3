#pragma once
// Colours as the editor states them: red, green, blue and alpha bytes,
// unmultiplied (alpha 255 unless given). ImGui takes straight alpha too, so
// they go in unchanged.

#include <imgui.h>

#include <cstdint>

namespace varek {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr bool operator==(const Rgba&) const = default;
};

// Any thread.
constexpr ImU32 im_colour(Rgba c) {
    return IM_COL32(c.r, c.g, c.b, c.a);
}
inline ImVec4 im_colour_vec(Rgba c) {
    return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
}

}  // namespace varek
