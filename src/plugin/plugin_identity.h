#pragma once
// Who the instrument is to hosts: one set of identity texts for the VST3 and
// the CLAP factories.

#include <array>
#include <string_view>

namespace varek {

inline constexpr std::string_view PLUGIN_NAME = "VAReK Drum Synth";
inline constexpr std::string_view PLUGIN_VENDOR = "VAReK";
inline constexpr std::string_view PLUGIN_VERSION = "0.1.0-alpha";
// Placeholders in a reserved domain until the project has an address of its own.
inline constexpr std::string_view PLUGIN_URL = "https://varek.example.org";
inline constexpr std::string_view PLUGIN_EMAIL = "contact@varek.example.org";

inline constexpr std::string_view CLAP_PLUGIN_ID = "com.varek.mirelo";
inline constexpr std::string_view CLAP_PLUGIN_DESCRIPTION =
    "Drum synthesizer: 8 channels with two morphing sound layers and a step sequencer";
inline constexpr std::array<std::string_view, 4> CLAP_PLUGIN_FEATURES = {"instrument", "synthesizer", "drum",
                                                                         "stereo"};

// The class identifier's 16 bytes in text order; the VST3 wrapper reorders
// them for the host.
inline constexpr std::array<char, 16> VST3_CLASS_ID_TEXT = {'V', 'a', 'r', 'e', 'k', 'D', 'r', 'u',
                                                            'm', 'S', 'y', 'n', 't', 'h', 'V', 'x'};
inline constexpr std::string_view VST3_SUBCATEGORIES = "Instrument|Synth|Drum";

}  // namespace varek
