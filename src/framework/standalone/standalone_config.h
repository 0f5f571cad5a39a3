#pragma once
// The standalone program's command line as the host and its back-ends read
// it. Every back-end is built from a copy of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

enum class BackendKind : std::uint8_t { Auto, Jack, Wasapi, Dummy };

// Any thread. "auto", "jack", "wasapi", "dummy".
std::string_view backend_kind_name(BackendKind kind);

struct StandaloneConfig {
    BackendKind backend = BackendKind::Auto;
    std::optional<std::string> audio_layout;
    float sample_rate = 48000.f;
    std::uint32_t period_size = 512;
    std::optional<std::string> input_device;
    std::optional<std::string> output_device;
    std::optional<std::string> midi_input;
    std::optional<std::string> midi_output;
    std::optional<std::string> connect_jack_inputs;
    std::optional<std::string> connect_jack_midi_input;
    std::optional<std::string> connect_jack_midi_output;
    float dpi_scale = 1.f;
    float tempo = 120.f;
    std::uint32_t timesig_num = 4;
    std::uint32_t timesig_denom = 4;
};

}  // namespace varek
