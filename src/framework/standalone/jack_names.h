#pragma once
// How the standalone program names itself and its ports under JACK: a name
// in lower case with every blank replaced by "_" ("VAReK Drum Synth" is the
// client "varek_drum_synth"); a port is its base name, "_" and the channel
// counted from 1 ("master_mix_1").
//
// Threads: any.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/audio_layout.h"

namespace varek {

std::string jack_name(std::string_view name);

struct JackPortNames {
    std::vector<std::string> main_inputs;
    std::vector<std::string> main_outputs;
    std::vector<std::vector<std::string>> aux_inputs;   // per port
    std::vector<std::vector<std::string>> aux_outputs;  // per port
};

// The audio ports of a layout, in registration order. An unnamed main input
// is "input_<n>", an unnamed main output "output_<n>".
JackPortNames jack_port_names(const AudioLayout& layout);

inline constexpr std::string_view JACK_MIDI_INPUT_PORT = "midi_input";
inline constexpr std::string_view JACK_MIDI_OUTPUT_PORT = "midi_output";

// The playback port main output channel `channel` (from 0) goes to.
std::string jack_playback_port(std::size_t channel);

// The "connect-jack-inputs" option as pairs: (source, index of the main
// input). One name feeds every input; a comma-separated list feeds the
// inputs in order, names beyond the inputs left out.
struct JackInputConnection {
    std::string source;
    std::size_t input = 0;
};
std::vector<JackInputConnection> jack_input_connections(std::string_view option, std::size_t inputs);

// Whether the option holds a single name (connections after a failed one
// are not tried) rather than a list (every pair is tried).
bool jack_inputs_option_is_single(std::string_view option);

}  // namespace varek
