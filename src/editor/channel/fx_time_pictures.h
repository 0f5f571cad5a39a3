#pragma once
// The live pictures of the time-based effects: the delay's echo taps, the
// reverb's early reflections and tail, the chorus voices sweeping, and the
// phaser's response with its moving notch. Each is recomputed from the
// edited layer's effect settings every frame it is drawn and paints into a
// box it is given (the page's inset box, or a test's recording painter).
//
// Threads: GUI thread.

#include <imgui.h>

#include "params/fx_params.h"
#include "widgets/painter.h"

namespace varek {

inline const ImVec2 DELAY_PICTURE_SIZE{180.f, 56.f};
inline const ImVec2 REVERB_PICTURE_SIZE{200.f, 68.f};
inline const ImVec2 CHORUS_PICTURE_SIZE{180.f, 54.f};
inline const ImVec2 PHASER_PICTURE_SIZE{180.f, 56.f};

// The box spans 2000 ms; a tap every delay time, each weaker by the
// feedback, until it fades under the floor or leaves the box.
void paint_delay_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx);

// The same settings always draw the same tail.
void paint_reverb_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx);

// `seconds`: the GUI clock. True when the picture moves and wants another
// frame (any depth above 0.02).
bool paint_chorus_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx, float seconds);
bool paint_phaser_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx, float seconds);

// Any thread. The phaser picture's notch frequency at `seconds`, Hz.
float phaser_picture_notch(const FxParams& fx, float seconds);

}  // namespace varek
