#pragma once
// An audio port layout a plug-in offers its host: an optional main input, a
// main output and any auxiliary ports, each with a channel count and a name.
// A plug-in declares a fixed list of layouts; the host picks one (CLAP
// audio-ports configurations, VST3 bus arrangements) and the chosen entry is
// what every block's buffers follow.
//
// Names left empty are generated the way hosts expect to see them: a layout
// without a name is named after its main output ("Stereo", "Mono"), an
// unnamed main input "Input" and an unnamed main output "Output".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace varek {

struct AuxPort {
    std::uint32_t channels = 2;
    std::string_view name;
};

struct AudioLayout {
    std::string_view name;
    std::uint32_t main_input_channels = 0;   // 0: no main input
    std::uint32_t main_output_channels = 0;  // 0: no main output
    std::string_view main_input_name;
    std::string_view main_output_name;
    std::span<const AuxPort> aux_inputs;
    std::span<const AuxPort> aux_outputs;

    bool has_main_input() const { return main_input_channels > 0; }
    bool has_main_output() const { return main_output_channels > 0; }
    // Ports counted as hosts count them: the main port (when present) first.
    std::size_t input_port_count() const { return (has_main_input() ? 1 : 0) + aux_inputs.size(); }
    std::size_t output_port_count() const { return (has_main_output() ? 1 : 0) + aux_outputs.size(); }
};

// Any thread. The name a host lists for the layout.
std::string layout_display_name(const AudioLayout& layout);

// What one port of a layout looks like to a host; ports are numbered as in
// input_port_count / output_port_count.
struct AudioPortInfo {
    std::string_view name;
    std::uint32_t channels = 0;
    bool is_main = false;
};

// Any thread. Port `index` on the input or output side; nothing when the
// layout has no such port.
bool audio_port_info(const AudioLayout& layout, bool is_input, std::size_t index, AudioPortInfo& out);

}  // namespace varek
