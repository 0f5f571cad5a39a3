#pragma once
// Everything a wrapper needs to present a plug-in to hosts: its identity,
// its audio port layouts, its MIDI needs and how to build its body.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "framework/audio_layout.h"
#include "framework/gui/plugin_editor.h"
#include "framework/plugin.h"
#include "util/result.h"

namespace varek {

struct PluginIdentity {
    std::string_view name;
    std::string_view vendor;
    std::string_view version;
    std::string_view url;    // vendor web address
    std::string_view email;  // vendor e-mail address
    std::string_view clap_id;
    std::string_view clap_description;
    std::span<const std::string_view> clap_features;
    std::array<char, 16> vst3_class_id{};  // plain text order
    std::string_view vst3_subcategories;   // "Instrument|Synth|..."
};

struct PluginDefinition {
    PluginIdentity identity;
    // Entry 0 is the layout of a new instance.
    std::span<const AudioLayout> layouts;
    // A note input port (notes and controllers) and a note output port.
    bool note_input = true;
    bool note_output = true;
    // Room for incoming note events and parameter changes per host block,
    // and for outgoing note events per block.
    std::uint32_t input_event_capacity = 4096;
    std::uint32_t param_change_capacity = 16384;
    std::uint32_t output_event_capacity = 4096;
    // Main thread. Builds a body, or the reason it could not. May throw;
    // the wrappers catch, log and refuse the instance.
    std::function<Result<std::unique_ptr<Plugin>>()> construct;
    // Main thread, right after `construct` and the host parameter map, once
    // per instance. The instance's editor, kept for the instance's whole life;
    // empty (or returning null) for an instrument without one. Never throws.
    std::function<std::unique_ptr<PluginEditor>(Plugin&)> build_editor;
};

}  // namespace varek
