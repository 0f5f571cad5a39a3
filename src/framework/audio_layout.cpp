/*
 * Answers what a host asks about one AudioLayout: the name it lists for the layout and, for each
 * port, its name, channel count and whether it is the main port. The main port comes first, so an
 * index is tested against it before being shifted into the auxiliary list.
 */
#include "framework/audio_layout.h"

namespace varek {

namespace {

// Counts above two are spelled out, e.g. 6 gives "6 Channels".
std::string channel_count_name(std::uint32_t channels) {
    switch (channels) {
        case 0:
            return "No Output";
        case 1:
            return "Mono";
        case 2:
            return "Stereo";
        default:
            return std::to_string(channels) + " Channels";
    }
}

}  // namespace

std::string layout_display_name(const AudioLayout& layout) {
    if (!layout.name.empty()) return std::string(layout.name);
    return channel_count_name(layout.main_output_channels);
}

bool audio_port_info(const AudioLayout& layout, bool is_input, std::size_t index, AudioPortInfo& out) {
    const bool has_main = is_input ? layout.has_main_input() : layout.has_main_output();
    if (has_main && index == 0) {
        const auto name = is_input ? layout.main_input_name : layout.main_output_name;
        out.name = name.empty() ? (is_input ? "Input" : "Output") : name;
        out.channels = is_input ? layout.main_input_channels : layout.main_output_channels;
        out.is_main = true;
        return true;
    }
    const auto aux = is_input ? layout.aux_inputs : layout.aux_outputs;
    // With a main port, index 1 is aux entry 0; an index past the list, e.g. 3 with one main and
    // two aux ports, answers false and leaves out untouched.
    const std::size_t aux_index = index - (has_main ? 1 : 0);
    if (aux_index >= aux.size()) return false;
    out.name = aux[aux_index].name;
    out.channels = aux[aux_index].channels;
    out.is_main = false;
    return true;
}

}  // namespace varek
