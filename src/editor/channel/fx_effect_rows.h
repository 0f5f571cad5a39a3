#pragma once
// The controls of each effect page of the mix and effects page: one or two
// rows of knob cells and selectors over the edited voice layer's effect
// settings. Switching the edited layer switches every control here to the
// other layer's values; none edits a channel-wide setting.
//
// Threads: GUI thread, inside a frame.

#include <cstddef>

#include "editor/channel/fx_widgets.h"
#include "params/voice_layer_params.h"

namespace varek {

// EQ knob captions' colours.
inline constexpr Rgba EQ_LOW_COLOUR{100, 170, 255};
inline constexpr Rgba EQ_MID_COLOUR{245, 195, 65};
inline constexpr Rgba EQ_HIGH_COLOUR{65, 230, 195};
inline constexpr Rgba EQ_CAPTION_COLOUR{180, 190, 200, 130};

void delay_page(const FxRowInputs& in, VoiceLayerParams& layer);
// "TinCan" and "Hall" as selectable labels; a click writes, also when it is
// already selected.
void reverb_mode_selector(const FxRowInputs& in, VoiceLayerParams& layer);
void reverb_knobs(const FxRowInputs& in, VoiceLayerParams& layer);
void eq_page(const FxRowInputs& in, VoiceLayerParams& layer);
void phaser_page(const FxRowInputs& in, VoiceLayerParams& layer);
void chorus_page(const FxRowInputs& in, VoiceLayerParams& layer);
void ring_mod_wave_selector(const FxRowInputs& in, VoiceLayerParams& layer);
void ring_mod_knobs(const FxRowInputs& in, VoiceLayerParams& layer);
// The algorithm drop-down keeps its open state per channel and layer.
void distortion_page(const FxRowInputs& in, VoiceLayerParams& layer, std::size_t channel, bool layer_b);
void bitcrush_page(const FxRowInputs& in, VoiceLayerParams& layer);
void freq_shift_page(const FxRowInputs& in, VoiceLayerParams& layer);
void spectral_page(const FxRowInputs& in, VoiceLayerParams& layer);

// A "Freeze" checkbox for `param`: a toggle writes 1.0 or 0.0 once.
void freeze_checkbox(const FxRowInputs& in, BoolParam& param);

}  // namespace varek
