/*
 * Maps channel counts to VST3 speaker-arrangement bit masks and counts the bits back. It picks the
 * first audio layout whose input and output ports match the host's requested buses, bus for bus,
 * by channel count alone.
 */
#include "framework/vst3/vst3_bus_layout.h"

#include <bit>

namespace varek {

v3_speaker_arrangement speaker_arrangement_for(std::uint32_t channels) {
    if (channels == 1) return V3_SPEAKER_M;
    // Shifting a 64-bit mask by 64 or more is undefined, so those counts take every bit set; 2
    // channels give (1 << 2) - 1 = 0b11.
    if (channels >= 64) return ~v3_speaker_arrangement(0);
    return (v3_speaker_arrangement(1) << channels) - 1;  // stereo: left and right
}

std::uint32_t speaker_count(v3_speaker_arrangement arrangement) {
    return std::uint32_t(std::popcount(arrangement));
}

namespace {

bool ports_match(const AudioLayout& layout, bool is_input, std::span<const v3_speaker_arrangement> buses) {
    const std::size_t count = is_input ? layout.input_port_count() : layout.output_port_count();
    // A bus count that differs from the port count rejects the layout before any channels are
    // compared.
    if (buses.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        AudioPortInfo port;
        if (!audio_port_info(layout, is_input, i, port) || speaker_count(buses[i]) != port.channels)
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::size_t> layout_for_arrangements(std::span<const AudioLayout> layouts,
                                                   std::span<const v3_speaker_arrangement> inputs,
                                                   std::span<const v3_speaker_arrangement> outputs) {
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (ports_match(layouts[i], true, inputs) && ports_match(layouts[i], false, outputs)) return i;
    }
    return std::nullopt;
}

}  // namespace varek
