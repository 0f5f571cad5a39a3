#pragma once
// How a host's list of audio buses maps onto the current layout's ports,
// the same for every plug-in interface: input bus 0 is the main input when
// the layout has one; output bus 0 is the main output when the layout has
// one, and the auxiliary outputs follow in order. Buses the host did not
// give stay empty; buses beyond the layout are ignored.

#include <algorithm>
#include <array>
#include <span>

#include "framework/plugin_instance.h"

namespace varek {

// Audio thread. `channels_of(bus)` gives a bus's channel pointers; the
// auxiliary ports' pointer lists are kept in `aux_storage`.
template <class Bus, class ChannelsOf>
HostAudio host_audio_from_buses(const AudioLayout& layout, std::uint32_t frames, std::span<const Bus> inputs,
                                std::span<const Bus> outputs, ChannelsOf&& channels_of,
                                std::array<ChannelPointers, MAX_AUX_PORTS>& aux_storage) {
    HostAudio audio;
    audio.frames = frames;
    if (layout.has_main_input() && !inputs.empty()) audio.main_input = channels_of(inputs[0]);
    std::size_t next_output = 0;
    if (layout.has_main_output() && !outputs.empty()) {
        audio.main_output = channels_of(outputs[0]);
        next_output = 1;
    }
    std::size_t aux_count = 0;
    const std::size_t wanted = std::min(layout.aux_outputs.size(), aux_storage.size());
    while (aux_count < wanted && next_output < outputs.size())
        aux_storage[aux_count++] = channels_of(outputs[next_output++]);
    audio.aux_outputs = std::span<const ChannelPointers>(aux_storage.data(), aux_count);
    return audio;
}

}  // namespace varek
