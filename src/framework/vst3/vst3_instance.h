#pragma once
// One plug-in instance as a VST3 host sees it: a single object that is both
// the component (processor) and its own edit controller, answering
// IPluginBase, IComponent, IAudioProcessor, IEditController, IMidiMapping,
// INoteExpressionController, IProcessContextRequirements and IUnitInfo,
// with one atomic reference count. With an editor, createView makes its
// IPlugView (vst3_editor_view.h), one at a time. Each host call is translated into a
// call of the host-neutral PluginInstance.
//
// Parameters: the plug-in's own in list order, then the 2080 hidden MIDI
// controller parameters (vst3_midi_controllers.h). Units come from the
// parameters' group paths. Buses: the audio ports of the current layout,
// and one note input and one note output bus of 16 channels.
//
// Threads: the host's main thread for everything but process (audio
// thread) and the reference count (any thread).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/plugin_instance.h"
#include "framework/vst3/vst3_abi.h"
#include "framework/vst3/vst3_controller_values.h"
#include "framework/vst3/vst3_edit_setter.h"
#include "framework/vst3/vst3_units.h"
#include "framework/vst3/vst3_view.h"

namespace varek {

class Vst3EditorView;

// The note buses' names and channel count.
inline constexpr std::string_view VST3_NOTE_INPUT_NAME = "Note Input";
inline constexpr std::string_view VST3_NOTE_OUTPUT_NAME = "Note Output";
inline constexpr std::int32_t VST3_NOTE_BUS_CHANNELS = 16;

class Vst3Instance {
public:
    // Main thread (createInstance). A new object holding one reference,
    // which the caller owns.
    static Vst3Instance* create(const PluginDefinition& definition, std::unique_ptr<PluginInstance> instance);
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    PluginInstance& instance() { return *instance_; }

    // ---- FUnknown (any thread) ----
    // Stores the view of `iid` and adds a reference; for an interface we do
    // not answer, stores null and answers kNoInterface.
    v3_result query_interface(const std::uint8_t* iid, void** obj);
    std::uint32_t add_ref();
    std::uint32_t release();

    // ---- IPluginBase (component and controller alike) ----
    v3_result initialize(v3_funknown** context);
    v3_result terminate();

    // ---- IComponent ----
    v3_result get_controller_class_id(std::uint8_t* class_id);
    v3_result set_io_mode(std::int32_t mode);
    std::int32_t bus_count(std::int32_t media_type, std::int32_t direction) const;
    v3_result bus_info(std::int32_t media_type, std::int32_t direction, std::int32_t index,
                       v3_bus_info* info) const;
    v3_result routing_info(v3_routing_info* input, v3_routing_info* output);
    v3_result activate_bus(std::int32_t media_type, std::int32_t direction, std::int32_t index, bool state);
    // True: initialises the plug-in with the configuration that
    // setupProcessing recorded (refused without one). False: deactivates.
    v3_result set_active(bool state);
    v3_result set_state(v3_bstream** stream);
    v3_result get_state(v3_bstream** stream);

    // ---- IAudioProcessor ----
    v3_result set_bus_arrangements(const v3_speaker_arrangement* inputs, std::int32_t input_count,
                                   const v3_speaker_arrangement* outputs, std::int32_t output_count);
    v3_result get_bus_arrangement(std::int32_t direction, std::int32_t index,
                                  v3_speaker_arrangement* arrangement);
    v3_result can_process_sample_size(std::int32_t symbolic_sample_size) const;
    v3_result setup_processing(const v3_process_setup* setup);
    v3_result set_processing(bool state);
    // Audio thread.
    v3_result process(v3_process_data* data);

    // ---- IEditController ----
    std::int32_t parameter_count() const;
    v3_result parameter_info(std::int32_t index, v3_param_info* info) const;
    v3_result parameter_string_for_value(v3_param_id id, double normalized, std::int16_t* out) const;
    v3_result parameter_value_for_string(v3_param_id id, const std::int16_t* text, double* normalized) const;
    double normalized_to_plain(v3_param_id id, double normalized) const;
    double plain_to_normalized(v3_param_id id, double plain) const;
    double parameter_normalized(v3_param_id id) const;
    v3_result set_parameter_normalized(v3_param_id id, double normalized);
    v3_result set_component_handler(v3_component_handler** handler);
    // The editor's view ("editor"), holding one reference for the caller;
    // null without an editor, for another name, or while a view exists.
    v3_plugin_view** create_view(const char* name);
    // GUI thread: the view is going.
    void view_closed(const Vst3EditorView* view);

    // ---- IMidiMapping ----
    v3_result midi_controller_assignment(std::int32_t bus, std::int16_t channel, std::int16_t controller,
                                         v3_param_id* id) const;

    // ---- INoteExpressionController ----
    std::int32_t note_expression_count(std::int32_t bus, std::int16_t channel) const;
    v3_result note_expression_info(std::int32_t bus, std::int16_t channel, std::int32_t index,
                                   v3_note_expression_type_info* info) const;
    v3_result note_expression_string(std::int32_t bus, std::int16_t channel, v3_note_expression_type_id id,
                                     double normalized, std::int16_t* out) const;
    v3_result note_expression_value(std::int32_t bus, std::int16_t channel, v3_note_expression_type_id id,
                                    const std::int16_t* text, double* normalized) const;

    // ---- IProcessContextRequirements ----
    std::uint32_t process_context_requirements() const;

    // ---- IUnitInfo ----
    std::int32_t unit_count() const { return std::int32_t(units_.units().size()); }
    v3_result unit_info(std::int32_t index, v3_unit_info* info) const;
    std::int32_t selected_unit() const { return selected_unit_.load(std::memory_order_relaxed); }
    v3_result select_unit(std::int32_t id);
    v3_result unit_by_bus(std::int32_t media_type, std::int32_t direction, std::int32_t index,
                          std::int32_t channel, std::int32_t* unit_id) const;

    // Main thread. Hands the audio thread's log lines to the log and frees
    // states the audio thread restored.
    void on_main_thread();

private:
    Vst3Instance(const PluginDefinition& definition, std::unique_ptr<PluginInstance> instance);
    HostAudio host_audio(const v3_process_data& data);
    bool is_note_bus(std::int32_t bus, std::int16_t channel) const;

    using View = Vst3View<Vst3Instance>;
    View component_view_;
    View processor_view_;
    View controller_view_;
    View midi_mapping_view_;
    View note_expression_view_;
    View context_requirements_view_;
    View unit_info_view_;

    std::atomic<std::uint32_t> refs_{1};
    std::unique_ptr<PluginInstance> instance_;
    Vst3Units units_;
    const bool note_input_;
    const bool note_output_;

    // setupProcessing's record; the rate is also read by the audio thread.
    std::optional<BufferConfig> setup_;
    std::atomic<double> setup_sample_rate_{0.0};

    v3_component_handler** handler_ = nullptr;
    std::unique_ptr<Vst3EditSetter> edit_setter_;
    Vst3EditorView* view_ = nullptr;
    std::atomic<std::int32_t> selected_unit_{0};

    Vst3ControllerValues controller_values_;
    std::array<ChannelPointers, MAX_AUX_PORTS> aux_outputs_{};
};

}  // namespace varek
