#pragma once
// How a VST3 host's bus arrangements pick one of the plug-in's audio
// layouts. A layout is matched by its number of input and output buses; each
// requested bus must carry exactly the channels of the layout's port.

#include <cstdint>
#include <optional>
#include <span>

#include "framework/audio_layout.h"
#include "framework/vst3/vst3_abi.h"

namespace varek {

// Any thread. The speaker arrangement of a port: mono, stereo (left and
// right), or the first n speakers.
v3_speaker_arrangement speaker_arrangement_for(std::uint32_t channels);

// Any thread. The number of speakers (channels) of an arrangement.
std::uint32_t speaker_count(v3_speaker_arrangement arrangement);

// Any thread. The index of the first layout whose ports the request
// matches, bus for bus; nothing when none does.
std::optional<std::size_t> layout_for_arrangements(std::span<const AudioLayout> layouts,
                                                   std::span<const v3_speaker_arrangement> inputs,
                                                   std::span<const v3_speaker_arrangement> outputs);

}  // namespace varek
