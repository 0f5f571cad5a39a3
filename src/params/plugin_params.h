#pragma once
// The whole parameter tree of one instance: 19 global parameters and the 8
// channels, 5,107 host parameters, plus the editor window state and the
// sample paths that live with it. Built once while the plug-in object is
// made (never on the audio thread), then shared; it never changes shape and
// its parameter objects never move, so handles into it stay valid for the
// life of the instance. The audio thread reads current values lock-free.

#include "framework/editor_window_state.h"
#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "models/pattern_set.h"
#include "models/pattern_set_handover.h"
#include "params/channel_params.h"
#include "params/groove_template.h"
#include "params/sample_paths.h"

#include <array>
#include <memory>

namespace varek {

// CHANNEL_COUNT (8) comes with the pattern model: a pattern has one channel
// pattern per drum channel.
inline constexpr std::size_t GLOBAL_PARAM_COUNT = 19;
inline constexpr std::size_t CHANNEL_PARAM_COUNT = 636;
inline constexpr std::size_t PLUGIN_PARAM_COUNT = GLOBAL_PARAM_COUNT + CHANNEL_COUNT * CHANNEL_PARAM_COUNT;

struct PluginParams {
    PluginParams() = default;
    PluginParams(const PluginParams&) = delete;
    PluginParams& operator=(const PluginParams&) = delete;

    EditorWindowState editor_window_state;
    // Kept in the host's state beside the parameter values, as "patterns"
    // and "sample_paths" (params/persisted_fields.h). The editor, the engine
    // and the plug-in object share these handles; a restore replaces their
    // contents, never the handles.
    SharedPatternSet patterns = std::make_shared<Guarded<PatternSet>>();
    // Raised when the tree is built and by every restore of "patterns"; the
    // process entry then hands the set to the engine and clears it.
    PatternsDirty patterns_dirty = std::make_shared<std::atomic<bool>>(true);
    // A restored set's copy for the engine, made off the audio thread, which
    // the process entry hands over whole in place of copying the set.
    SharedPatternSetHandover pattern_copies = std::make_shared<PatternSetHandover>();
    std::shared_ptr<SamplePaths> sample_paths = std::make_shared<SamplePaths>();

    FloatParam gain{"Master Gain", 0.8f, FloatRange::linear(0.f, 1.f)};
    BoolParam trigger{"Trigger", false};
    BoolParam seq_run{"Sequencer Run", false};
    BoolParam host_sync{"Host Sync", false};
    BoolParam midi_gate_mode{"MIDI Gate Mode", false};
    FloatParam tempo{"Tempo", 120.f, FloatRange::linear(20.f, 300.f)};  // beats per minute
    FloatParam swing{"Swing", 0.f, FloatRange::linear(0.f, 100.f), FloatDisplay{" %", {}}};
    EnumParam groove_template{"Groove Template", GROOVE_TEMPLATE_NAMES, 0};
    FloatParam groove_amount{"Groove Amount", 0.f, FloatRange::linear(0.f, 100.f), FloatDisplay{" %", {}}};
    FloatParam morph{"Morph", 0.f, FloatRange::linear(0.f, 1.f)};  // 0 = layer A, 1 = layer B
    BoolParam comp_enable{"Comp Enable", false};
    FloatParam comp_thresh{"Comp Thresh", 0.f, FloatRange::linear(-60.f, 0.f)};  // dB
    FloatParam comp_ratio{"Comp Ratio", 1.f, FloatRange::linear(1.f, 20.f)};
    FloatParam comp_attack{"Comp Attack", 10.f, FloatRange::linear(0.1f, 500.f)};     // ms
    FloatParam comp_release{"Comp Release", 100.f, FloatRange::linear(1.f, 2000.f)};  // ms
    FloatParam comp_makeup{"Comp Makeup", 0.f, FloatRange::linear(0.f, 24.f)};        // dB
    BoolParam limit_enable{"Limit Enable", true};
    FloatParam limit_ceil{"Limit Ceiling", -0.1f, FloatRange::linear(-20.f, 0.f)};   // dB
    FloatParam limit_rel{"Limit Release", 100.f, FloatRange::linear(10.f, 1000.f)};  // ms

    // Index 0..7 is channel 1..8.
    std::array<ChannelParams, CHANNEL_COUNT> channels;

    // Main thread. The host list: the 19 globals with empty group paths, then
    // channels 1..8, each entry passed through `suffix_channel_param`. Every
    // call builds new texts; the references point into this tree.
    ParamMap param_map();
};

// Lists the 19 globals in host order.
template <GroupOf<PluginParams> G, class V>
void visit_global_params(G& g, V&& v) {
    v.param("gain", g.gain);
    v.param("trigger", g.trigger);
    v.param("seq_run", g.seq_run);
    v.param("host_sync", g.host_sync);
    v.param("midi_gate_mode", g.midi_gate_mode);
    v.param("tempo", g.tempo);
    v.param("swing", g.swing);
    v.param("groove_template", g.groove_template);
    v.param("groove_amount", g.groove_amount);
    v.param("morph", g.morph);
    v.param("comp_enable", g.comp_enable);
    v.param("comp_thresh", g.comp_thresh);
    v.param("comp_ratio", g.comp_ratio);
    v.param("comp_attack", g.comp_attack);
    v.param("comp_release", g.comp_release);
    v.param("comp_makeup", g.comp_makeup);
    v.param("limit_enable", g.limit_enable);
    v.param("limit_ceil", g.limit_ceil);
    v.param("limit_rel", g.limit_rel);
}

// Any thread (the audio thread included: no allocation). Calls f with all
// 5,107 parameters, typed, in host order.
template <GroupOf<PluginParams> G, class F>
void for_each_param(G& params, F&& f) {
    detail::EachParam<std::remove_reference_t<F>> visitor{f};
    visit_global_params(params, visitor);
    for (auto& channel : params.channels) visit_params(channel, visitor);
}

// Main thread (never the audio thread: it allocates about a megabyte).
// A tree with every parameter at its default.
std::unique_ptr<PluginParams> build_params_default();

// Any thread. Rewrites one entry of channel n's list (n = 1..8) for the root
// list: identifier + "_" + n; group "Channels n", or "Channels n/" + group.
ParamMapEntry suffix_channel_param(ParamMapEntry entry, int channel_number);

}  // namespace varek
