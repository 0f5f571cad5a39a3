#pragma once
// The look the header strip, its MIDI row and the "MIDI CC Learn" window
// share.
//
// Threads: GUI thread, inside a frame (the colours: any thread).

#include <imgui.h>

#include "widgets/rgba.h"

namespace varek {

inline constexpr Rgba HEADER_ACCENT{52, 228, 234};        // running, song mode, learning
inline constexpr Rgba HEADER_TITLE_GREY{120, 120, 120};   // titles, hints, inactive texts
inline constexpr Rgba HEADER_VALUE_WHITE{220, 220, 220};  // read-outs
inline constexpr Rgba HEADER_CC_ORANGE{255, 153, 0};      // a learned controller
inline constexpr Rgba HEADER_ERROR_RED{255, 100, 80};

// The width of a drop-down whose shown text gets `text_width` points: the
// arrow's square comes on top, so a name cut to fit is not clipped again.
inline float combo_width(float text_width) {
    return text_width + ImGui::GetFrameHeight();
}

}  // namespace varek
