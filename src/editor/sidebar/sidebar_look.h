#pragma once
// The sidebar's own colours (straight RGB, full opacity). The accent, the
// dark fill and the dim, light and black texts are the editor's shared ones
// (editor/theme.h, editor/look/pattern_style.h).

#include "widgets/rgba.h"

namespace varek {

inline constexpr Rgba SIDEBAR_WHITE{255, 255, 255};
inline constexpr Rgba MUTE_ON_FILL{220, 50, 50};
inline constexpr Rgba SOLO_ON_FILL{255, 200, 0};
inline constexpr Rgba CLIP_PLAYING_FILL{40, 180, 60};
inline constexpr Rgba CLIP_QUEUED_FILL{255, 140, 0};
inline constexpr Rgba CLIP_STOPPED_FILL{50, 50, 50};
inline constexpr Rgba CLIP_STOPPED_TEXT{160, 160, 160};
// A refused file's message under the song row.
inline constexpr Rgba SIDEBAR_ERROR_TEXT{255, 120, 120};

}  // namespace varek
