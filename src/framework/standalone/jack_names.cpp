/*
 * Derives the JACK names the standalone program uses: the client and port base names, each channel
 * port numbered from 1, the system playback port for a main output channel, and the (source, main
 * input) pairs given by the input connection option.
 */
#include "framework/standalone/jack_names.h"

#include <cctype>

namespace varek {

std::string jack_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // The cast to unsigned char keeps tolower defined for bytes above 127; only the space
    // character becomes '_', and other blanks are kept.
    for (char c : name) out += c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

std::vector<std::string> channel_ports(std::string_view base, std::uint32_t channels) {
    std::vector<std::string> names;
    const std::string prefix = jack_name(base) + "_";
    // For base "Master Mix" and 2 channels this gives master_mix_1 and master_mix_2; 0 channels
    // gives no names.
    for (std::uint32_t c = 1; c <= channels; ++c) names.push_back(prefix + std::to_string(c));
    return names;
}

}  // namespace

JackPortNames jack_port_names(const AudioLayout& layout) {
    JackPortNames names;
    if (layout.has_main_input()) {
        names.main_inputs = channel_ports(layout.main_input_name.empty() ? "Input" : layout.main_input_name,
                                          layout.main_input_channels);
    }
    if (layout.has_main_output()) {
        names.main_outputs =
            channel_ports(layout.main_output_name.empty() ? "Output" : layout.main_output_name,
                          layout.main_output_channels);
    }
    for (const auto& port : layout.aux_inputs)
        names.aux_inputs.push_back(channel_ports(port.name, port.channels));
    for (const auto& port : layout.aux_outputs)
        names.aux_outputs.push_back(channel_ports(port.name, port.channels));
    return names;
}

std::string jack_playback_port(std::size_t channel) {
    return "system:playback_" + std::to_string(channel + 1);
}

bool jack_inputs_option_is_single(std::string_view option) {
    return option.find(',') == std::string_view::npos;
}

std::vector<JackInputConnection> jack_input_connections(std::string_view option, std::size_t inputs) {
    std::vector<JackInputConnection> pairs;
    if (jack_inputs_option_is_single(option)) {
        // A single name is paired with every input, so 2 inputs give (name, 0) and (name, 1).
        for (std::size_t i = 0; i < inputs; ++i) pairs.push_back({std::string(option), i});
        return pairs;
    }
    std::size_t input = 0;
    // Each comma-separated piece takes the next input, and the loop ends when the inputs or the
    // pieces run out. So "a,b,c" with 2 inputs gives (a, 0) and (b, 1), and "a,b" with 3 inputs
    // leaves input 2 unpaired.
    while (input < inputs) {
        const auto comma = option.find(',');
        pairs.push_back({std::string(option.substr(0, comma)), input++});
        if (comma == std::string_view::npos) break;
        option.remove_prefix(comma + 1);
    }
    return pairs;
}

}  // namespace varek
