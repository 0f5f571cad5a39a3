#pragma once
// The font files the editor draws with, carried inside the program (see
// cmake/parts/editor_fonts.cmake): DejaVu Sans in four styles, DejaVu Sans
// Mono, and Symbola for the symbols the DejaVu fonts lack.

#include <cstdint>
#include <span>

namespace varek {

// In the order of the build's font list.
enum class EmbeddedFont : std::uint8_t { Sans, SansBold, SansOblique, SansBoldOblique, Mono, Symbols };

// Any thread. The whole file; never empty.
std::span<const std::uint8_t> embedded_font(EmbeddedFont font);

}  // namespace varek
