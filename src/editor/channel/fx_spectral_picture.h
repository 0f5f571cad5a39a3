#pragma once
// The spectral gate's live picture: sixteen band bars following the levels
// the audio side publishes for the channel, dimmed where a band falls under
// the gate, tilted, haloed by the blur, with the gate's handle line and an
// outline that turns amber while the spectrum is frozen.
//
// Threads: GUI thread (the maths: any thread).

#include <imgui.h>

#include <array>
#include <string>

#include "editor/channel/spectrogram_picture.h"
#include "params/fx_params.h"
#include "widgets/painter.h"

namespace varek {

inline const ImVec2 SPECTRAL_PICTURE_SIZE{220.f, 76.f};

// The 16 band levels 0..1, as the spectrogram reads them from the
// channel's published words (unpack_band_levels).
using BandLevels = SpectrogramRow;

// Any thread. The gate's threshold, dB: −80 with the gate at 0, 0 at 1.
float spectral_gate_threshold_db(const FxParams& fx);
// Any thread. How many bands lie above the threshold.
int open_spectral_bands(const BandLevels& levels, const FxParams& fx);
// GUI thread. What the picture's tooltip says.
std::string spectral_gate_tooltip(const BandLevels& levels, const FxParams& fx);

void paint_spectral_gate_picture(Painter& painter, ImVec2 min, ImVec2 max, const BandLevels& levels,
                                 const FxParams& fx);

}  // namespace varek
