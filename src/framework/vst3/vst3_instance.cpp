/*
 * Adapts one host-neutral PluginInstance to the VST3 interfaces. The host reaches them through
 * seven views, each pairing a function table with this object, so every interface pointer it holds
 * leads back here. query_interface hands out those views and raises the one shared count, and
 * release deletes the object when that count reaches zero. setup_processing records a
 * BufferConfig, which set_active needs before it can activate. Bus queries read the instance's
 * current layout, which set_bus_arrangements may change. handler_, when set, holds a reference
 * that terminate or the destructor gives back, and on_main_thread uses it to tell the host about
 * values restored behind its back.
 */
#include "framework/vst3/vst3_instance.h"

#include <cmath>
#include <span>
#include <string>

#include "framework/vst3/vst3_bus_layout.h"
#include "framework/vst3/vst3_editor_view.h"
#include "framework/vst3/vst3_instance_vtables.h"
#include "framework/vst3/vst3_stream.h"
#include "framework/vst3/vst3_text.h"

namespace varek {

namespace {

// Prefetch maps to Buffered and offline to Offline; realtime, and any value not listed, falls back
// to Realtime.
ProcessMode process_mode_from_vst3(std::int32_t mode) {
    switch (mode) {
        case V3_PREFETCH:
            return ProcessMode::Buffered;
        case V3_OFFLINE:
            return ProcessMode::Offline;
        default:
            return ProcessMode::Realtime;
    }
}

}  // namespace

Vst3Instance* Vst3Instance::create(const PluginDefinition& definition,
                                   std::unique_ptr<PluginInstance> instance) {
    // The new object starts with refs_ at 1, which is the caller's reference. It must end through
    // release, not delete.
    return new Vst3Instance(definition, std::move(instance));
}

// Each view's table entries recover this object from the pointer the host passes. units_ reads
// instance_->params(), which works only because instance_ is declared, and so initialised, before
// units_.
Vst3Instance::Vst3Instance(const PluginDefinition& definition, std::unique_ptr<PluginInstance> instance)
    : component_view_{&VST3_COMPONENT_VTABLE, this},
      processor_view_{&VST3_PROCESSOR_VTABLE, this},
      controller_view_{&VST3_CONTROLLER_VTABLE, this},
      midi_mapping_view_{&VST3_MIDI_MAPPING_VTABLE, this},
      note_expression_view_{&VST3_NOTE_EXPRESSION_VTABLE, this},
      context_requirements_view_{&VST3_CONTEXT_REQUIREMENTS_VTABLE, this},
      unit_info_view_{&VST3_UNIT_INFO_VTABLE, this},
      instance_(std::move(instance)),
      units_(instance_->params()),
      note_input_(definition.note_input),
      note_output_(definition.note_output) {
    edit_setter_ = std::make_unique<Vst3EditSetter>(instance_->params(), handler_);
}

Vst3Instance::~Vst3Instance() {
    // terminate clears handler_ after releasing it, so a handler released there is not released a
    // second time here.
    if (handler_ != nullptr) v3_cpp_obj_unref(handler_);
}

// ---- FUnknown ----

v3_result Vst3Instance::query_interface(const std::uint8_t* iid, void** obj) {
    if (obj == nullptr) return V3_INVALID_ARG;
    // FUnknown, IPluginBase and IComponent all share the component view, because its table starts
    // with the common FUnknown and IPluginBase entries.
    const struct {
        const std::uint8_t* iid;
        View* view;
    } answers[] = {
        {v3_funknown_iid, &component_view_},
        {v3_plugin_base_iid, &component_view_},
        {v3_component_iid, &component_view_},
        {v3_audio_processor_iid, &processor_view_},
        {v3_edit_controller_iid, &controller_view_},
        {v3_midi_mapping_iid, &midi_mapping_view_},
        {v3_note_expression_controller_iid, &note_expression_view_},
        {v3_process_context_requirements_iid, &context_requirements_view_},
        {v3_unit_information_iid, &unit_info_view_},
    };
    for (const auto& answer : answers) {
        if (vst3_iid_equal(iid, answer.iid)) {
            // Every successful answer adds one reference that the caller must release. All views
            // share one count, so releasing through any view balances it.
            add_ref();
            *obj = answer.view;
            return V3_OK;
        }
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
}

std::uint32_t Vst3Instance::add_ref() {
    // Relaxed ordering is enough for an increment, because the caller already holds a reference
    // that keeps the object alive.
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t Vst3Instance::release() {
    // acq_rel makes other threads' earlier writes visible to the thread that reaches zero and
    // deletes. Example: with a count of 2, two releases return 1 and then 0, and only the second
    // one deletes.
    const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ---- IPluginBase ----

// The host initialises the component and the controller, both this object.
v3_result Vst3Instance::initialize(v3_funknown**) {
    // The instance is complete once constructed, so nothing is set up here and the host's context
    // goes unused.
    return V3_OK;
}

v3_result Vst3Instance::terminate() {
    if (handler_ != nullptr) {
        v3_cpp_obj_unref(handler_);
        handler_ = nullptr;
    }
    // This runs after the handler is dropped, so a pending restored state is collected without
    // notifying the host, and the remaining audio log lines are drained.
    on_main_thread();
    return V3_OK;
}

// ---- IComponent ----

// No controller class of its own: the host asks this object for its
// IEditController.
v3_result Vst3Instance::get_controller_class_id(std::uint8_t*) {
    return V3_FALSE;
}

v3_result Vst3Instance::set_io_mode(std::int32_t) {
    return V3_OK;
}

// Audio bus counts follow the current layout, so they change when set_bus_arrangements selects
// another one. Each direction has one event bus or none, depending on the definition's note flags.
// Other media types have no buses.
std::int32_t Vst3Instance::bus_count(std::int32_t media_type, std::int32_t direction) const {
    const bool input = direction == V3_INPUT;
    if (media_type == V3_AUDIO) {
        const AudioLayout& layout = instance_->current_layout();
        return std::int32_t(input ? layout.input_port_count() : layout.output_port_count());
    }
    if (media_type == V3_EVENT) return (input ? note_input_ : note_output_) ? 1 : 0;
    return 0;
}

v3_result Vst3Instance::bus_info(std::int32_t media_type, std::int32_t direction, std::int32_t index,
                                 v3_bus_info* info) const {
    // Checking against bus_count keeps the event branch from describing a note bus that the
    // definition lacks.
    if (info == nullptr || index < 0 || index >= bus_count(media_type, direction)) return V3_INVALID_ARG;
    const bool input = direction == V3_INPUT;
    *info = {};
    info->media_type = media_type;
    info->direction = direction;
    info->flags = V3_DEFAULT_ACTIVE;
    if (media_type == V3_EVENT) {
        info->channel_count = VST3_NOTE_BUS_CHANNELS;
        copy_vst3_text(input ? VST3_NOTE_INPUT_NAME : VST3_NOTE_OUTPUT_NAME, info->bus_name,
                       VST3_STRING128_UNITS);
        info->bus_type = V3_MAIN;
        return V3_OK;
    }
    AudioPortInfo port;
    // A failed port lookup is also reported as an invalid argument.
    if (!audio_port_info(instance_->current_layout(), input, std::size_t(index), port)) return V3_INVALID_ARG;
    info->channel_count = std::int32_t(port.channels);
    copy_vst3_text(port.name, info->bus_name, VST3_STRING128_UNITS);
    info->bus_type = port.is_main ? V3_MAIN : V3_AUX;
    return V3_OK;
}

v3_result Vst3Instance::routing_info(v3_routing_info*, v3_routing_info*) {
    return V3_FALSE;
}

v3_result Vst3Instance::activate_bus(std::int32_t media_type, std::int32_t direction, std::int32_t index,
                                     bool) {
    // Every bus plays whether the host listens to it or not.
    return index >= 0 && index < bus_count(media_type, direction) ? V3_OK : V3_INVALID_ARG;
}

v3_result Vst3Instance::set_active(bool state) {
    // Deactivation always succeeds. It then runs on_main_thread to handle states and log lines the
    // audio thread left behind.
    if (!state) {
        instance_->deactivate();
        on_main_thread();
        return V3_OK;
    }
    // setup_ is not cleared on deactivation, so a later activation reuses the most recent
    // setup_processing configuration.
    if (!setup_) return V3_FALSE;
    return instance_->activate(*setup_) ? V3_OK : V3_FALSE;
}

v3_result Vst3Instance::set_state(v3_bstream** stream) {
    if (stream == nullptr) return V3_INVALID_ARG;
    // Reads at most MAX_STATE_BYTES. A failed read is logged and refused before the instance sees
    // any data.
    auto text = read_vst3_stream(stream, MAX_STATE_BYTES);
    if (!text) {
        log_message(LogLevel::Error, "setState: " + text.error());
        return V3_FALSE;
    }
    std::string error;
    // On refusal, load_state puts its reason in error; the reason is logged and the host gets
    // V3_FALSE.
    if (!instance_->load_state(*text, &error)) {
        log_message(LogLevel::Error, "setState refused: " + error);
        return V3_FALSE;
    }
    return V3_OK;
}

v3_result Vst3Instance::get_state(v3_bstream** stream) {
    if (stream == nullptr) return V3_INVALID_ARG;
    if (auto written = write_vst3_stream(stream, instance_->save_state()); !written) {
        log_message(LogLevel::Error, "getState: " + written.error());
        return V3_FALSE;
    }
    return V3_OK;
}

// ---- IAudioProcessor (main thread) ----

v3_result Vst3Instance::set_bus_arrangements(const v3_speaker_arrangement* inputs, std::int32_t input_count,
                                             const v3_speaker_arrangement* outputs,
                                             std::int32_t output_count) {
    if (input_count < 0 || output_count < 0) return V3_INVALID_ARG;
    // A side without buses may come without its array.
    if ((inputs == nullptr && input_count > 0) || (outputs == nullptr && output_count > 0))
        return V3_INVALID_ARG;
    // A null array becomes an empty span, so it is never dereferenced. A missing match, or the
    // instance refusing the match, answers V3_FALSE.
    const auto index = layout_for_arrangements(instance_->layouts(),
                                               std::span(inputs, inputs ? std::size_t(input_count) : 0),
                                               std::span(outputs, outputs ? std::size_t(output_count) : 0));
    if (!index || !instance_->select_layout(*index)) return V3_FALSE;
    return V3_OK;
}

v3_result Vst3Instance::get_bus_arrangement(std::int32_t direction, std::int32_t index,
                                            v3_speaker_arrangement* arrangement) {
    AudioPortInfo port;
    // The reported arrangement is derived only from the port's channel count.
    if (arrangement == nullptr || index < 0 ||
        !audio_port_info(instance_->current_layout(), direction == V3_INPUT, std::size_t(index), port)) {
        return V3_INVALID_ARG;
    }
    *arrangement = speaker_arrangement_for(port.channels);
    return V3_OK;
}

v3_result Vst3Instance::can_process_sample_size(std::int32_t symbolic_sample_size) const {
    // Only 32-bit samples are accepted; a 64-bit request is refused.
    return symbolic_sample_size == V3_SAMPLE_32 ? V3_OK : V3_FALSE;
}

v3_result Vst3Instance::setup_processing(const v3_process_setup* setup) {
    // NaN, infinite, zero and negative rates are rejected before anything is recorded.
    if (setup == nullptr || !std::isfinite(setup->sample_rate) || setup->sample_rate <= 0.0)
        return V3_INVALID_ARG;
    BufferConfig config;
    config.sample_rate = float(setup->sample_rate);
    // A non-positive maximum block size is stored as 0.
    config.max_block_size = setup->max_block_size > 0 ? std::uint32_t(setup->max_block_size) : 0;
    config.process_mode = process_mode_from_vst3(setup->process_mode);
    // The process mode reaches the instance immediately, not at activation.
    instance_->set_process_mode(config.process_mode);
    setup_ = config;
    // setup_ is not synchronised, so the audio thread gets the rate through this atomic double
    // instead.
    setup_sample_rate_.store(setup->sample_rate, std::memory_order_relaxed);
    return V3_OK;
}

v3_result Vst3Instance::set_processing(bool state) {
    if (state) {
        instance_->start_processing();
    } else {
        instance_->stop_processing();
    }
    return V3_OK;
}

// ---- IProcessContextRequirements ----

std::uint32_t Vst3Instance::process_context_requirements() const {
    // Asks the host to include project time, tempo and transport state in each process context.
    return V3_PROCESS_CTX_NEED_PROJECT_TIME | V3_PROCESS_CTX_NEED_TEMPO | V3_PROCESS_CTX_NEED_TRANSPORT_STATE;
}

void Vst3Instance::on_main_thread() {
    // A state the editor handed over changed the values behind the host's back.
    if (instance_->collect_restored_states() && handler_ != nullptr) {
        v3_cpp_obj(handler_)->restart_component(handler_, V3_RESTART_PARAM_VALUES_CHANGED);
    }
    // Log lines are handed over on every call, including the calls from set_active(false) and
    // terminate.
    instance_->drain_audio_log();
}

}  // namespace varek
