#pragma once
// The waveform preview as a widget of the oscillator section: a 156 × 44
// area at the cursor that senses only hovering, the picture clipped to it,
// and a tooltip naming the waveform. Scrolled out of view it draws nothing.
//
// Threads: GUI thread, inside a frame.

#include "editor/channel/waveform_preview.h"

namespace varek {

void osc_waveform_preview(const WaveformInputs& in);

}  // namespace varek
