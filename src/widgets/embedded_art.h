#pragma once
// The editor's pictures that travel inside the program: the knob filmstrip
// (100 × 12800, 128 frames) and the product logo (200 × 214), both PNG,
// 8-bit RGBA. tools/widget_art draws them at build time and the build
// embeds the files (cmake/parts/widget_art.cmake).
//
// Threads: any.

#include <cstdint>
#include <span>

namespace varek {

std::span<const std::uint8_t> knob_filmstrip_png();
std::span<const std::uint8_t> logo_png();

}  // namespace varek
