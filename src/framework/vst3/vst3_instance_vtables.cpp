/*
 * Defines the seven constant function tables that Vst3Instance's views point at. Each entry
 * receives the view pointer as s, recovers the instance through Vst3View::of and forwards to the
 * matching member, converting v3_bool arguments to bool by comparing them with 0. Every table
 * begins with the same FUnknown triple, and the component and controller tables also share the
 * IPluginBase pair. That shared prefix is what lets query_interface hand out one view for several
 * interface ids. Entries that can fail in the instance's deeper code go through guarded_host_call,
 * with V3_INTERNAL_ERR as the fallback. process goes through guarded_process_call and reports to
 * the instance's audio log instead.
 */
#include "framework/vst3/vst3_instance_vtables.h"

#include "framework/vst3/vst3_instance.h"

namespace varek {

namespace {

// Works for any of the seven views, since each one holds the same instance.
Vst3Instance& self(void* view) {
    return Vst3View<Vst3Instance>::of(view);
}

// ---- FUnknown and IPluginBase, shared by every table ----

v3_result query_interface(void* s, const v3_tuid iid, void** obj) {
    return guarded_host_call("queryInterface", v3_result(V3_INTERNAL_ERR),
                             [&] { return self(s).query_interface(iid, obj); });
}
// add_ref and release call the instance with no guard. After a release, the instance may already
// be deleted, so nothing may use self(s) afterwards.
std::uint32_t add_ref(void* s) {
    return self(s).add_ref();
}
std::uint32_t release(void* s) {
    return self(s).release();
}

// One FUnknown table, shared by every interface table below, so every view answers reference
// counting and queries in the same way.
constexpr v3_funknown UNKNOWN = {query_interface, add_ref, release};

v3_result initialize(void* s, v3_funknown** context) {
    return guarded_host_call("initialize", v3_result(V3_INTERNAL_ERR),
                             [&] { return self(s).initialize(context); });
}
v3_result terminate(void* s) {
    return guarded_host_call("terminate", v3_result(V3_INTERNAL_ERR), [&] { return self(s).terminate(); });
}

// Shared by the component and controller tables, so the host's separate initialise and terminate
// calls for each both land on the same instance.
constexpr v3_plugin_base PLUGIN_BASE = {initialize, terminate};

// Shorthand for guarded_host_call with V3_INTERNAL_ERR as the fallback result.
template <class F>
v3_result guarded(const char* where, F&& f) {
    return guarded_host_call(where, v3_result(V3_INTERNAL_ERR), std::forward<F>(f));
}

}  // namespace

// Entries that return fixed answers or counts run unguarded. Bus info, activation and the state
// calls go through guarded, because they reach into the plug-in instance.
const v3_component_cpp VST3_COMPONENT_VTABLE = {
    UNKNOWN,
    PLUGIN_BASE,
    {
        [](void* s, v3_tuid class_id) { return self(s).get_controller_class_id(class_id); },
        [](void* s, std::int32_t mode) { return self(s).set_io_mode(mode); },
        [](void* s, std::int32_t type, std::int32_t direction) { return self(s).bus_count(type, direction); },
        [](void* s, std::int32_t type, std::int32_t direction, std::int32_t index, v3_bus_info* info) {
            return guarded("getBusInfo", [&] { return self(s).bus_info(type, direction, index, info); });
        },
        [](void* s, v3_routing_info* input, v3_routing_info* output) {
            return self(s).routing_info(input, output);
        },
        [](void* s, std::int32_t type, std::int32_t direction, std::int32_t index, v3_bool state) {
            return self(s).activate_bus(type, direction, index, state != 0);
        },
        [](void* s, v3_bool state) {
            return guarded("setActive", [&] { return self(s).set_active(state != 0); });
        },
        [](void* s, v3_bstream** stream) {
            return guarded("setState", [&] { return self(s).set_state(stream); });
        },
        [](void* s, v3_bstream** stream) {
            return guarded("getState", [&] { return self(s).get_state(stream); });
        },
    },
};

// The latency entry always reports 0 samples, and the tail length comes straight from the
// instance.
const v3_audio_processor_cpp VST3_PROCESSOR_VTABLE = {
    UNKNOWN,
    {
        [](void* s, v3_speaker_arrangement* inputs, std::int32_t input_count, v3_speaker_arrangement* outputs,
           std::int32_t output_count) {
            return guarded("setBusArrangements", [&] {
                return self(s).set_bus_arrangements(inputs, input_count, outputs, output_count);
            });
        },
        [](void* s, std::int32_t direction, std::int32_t index, v3_speaker_arrangement* arrangement) {
            return self(s).get_bus_arrangement(direction, index, arrangement);
        },
        [](void* s, std::int32_t size) { return self(s).can_process_sample_size(size); },
        [](void*) { return std::uint32_t(0); },  // no latency
        [](void* s, v3_process_setup* setup) {
            return guarded("setupProcessing", [&] { return self(s).setup_processing(setup); });
        },
        [](void* s, v3_bool state) { return self(s).set_processing(state != 0); },
        [](void* s, v3_process_data* data) {
            // Runs on the audio thread, so failures are reported to the instance's audio log
            // rather than the main-thread log. on_main_thread drains that log later.
            return guarded_process_call(self(s).instance().audio_log(), v3_result(V3_INTERNAL_ERR),
                                        [&] { return self(s).process(data); });
        },
        [](void* s) { return self(s).instance().tail_samples(); },
    },
};

// The three state entries return V3_OK without reading or writing their streams. Value conversions
// and set_parameter_normalized run unguarded; info, text conversion, handler and view creation are
// guarded.
const v3_edit_controller_cpp VST3_CONTROLLER_VTABLE = {
    UNKNOWN,
    PLUGIN_BASE,
    {
        // The component's state is already ours: one object is both.
        [](void*, v3_bstream**) { return v3_result(V3_OK); },
        // The controller keeps no state of its own.
        [](void*, v3_bstream**) { return v3_result(V3_OK); },
        [](void*, v3_bstream**) { return v3_result(V3_OK); },
        [](void* s) { return self(s).parameter_count(); },
        [](void* s, std::int32_t index, v3_param_info* info) {
            return guarded("getParameterInfo", [&] { return self(s).parameter_info(index, info); });
        },
        [](void* s, v3_param_id id, double normalized, v3_str_128 out) {
            return guarded("getParamStringByValue",
                           [&] { return self(s).parameter_string_for_value(id, normalized, out); });
        },
        [](void* s, v3_param_id id, std::int16_t* text, double* normalized) {
            return guarded("getParamValueByString",
                           [&] { return self(s).parameter_value_for_string(id, text, normalized); });
        },
        [](void* s, v3_param_id id, double normalized) {
            return self(s).normalized_to_plain(id, normalized);
        },
        [](void* s, v3_param_id id, double plain) { return self(s).plain_to_normalized(id, plain); },
        [](void* s, v3_param_id id) { return self(s).parameter_normalized(id); },
        [](void* s, v3_param_id id, double normalized) {
            return self(s).set_parameter_normalized(id, normalized);
        },
        [](void* s, v3_component_handler** handler) {
            return guarded("setComponentHandler", [&] { return self(s).set_component_handler(handler); });
        },
        [](void* s, const char* name) {
            // createView returns a pointer, so its fallback is a null view rather than an error
            // code.
            return guarded_host_call("createView", static_cast<v3_plugin_view**>(nullptr),
                                     [&] { return self(s).create_view(name); });
        },
    },
};

const v3_midi_mapping_cpp VST3_MIDI_MAPPING_VTABLE = {
    UNKNOWN,
    {
        [](void* s, std::int32_t bus, std::int16_t channel, std::int16_t controller, v3_param_id* id) {
            // The instance answers from its hidden MIDI controller parameters, giving the id a
            // controller is delivered as.
            return self(s).midi_controller_assignment(bus, channel, controller, id);
        },
    },
};

const v3_note_expression_controller_cpp VST3_NOTE_EXPRESSION_VTABLE = {
    UNKNOWN,
    {
        [](void* s, std::int32_t bus, std::int16_t channel) {
            return self(s).note_expression_count(bus, channel);
        },
        [](void* s, std::int32_t bus, std::int16_t channel, std::int32_t index,
           v3_note_expression_type_info* info) {
            // Only the info and text conversions are guarded; the count is forwarded directly.
            return guarded("getNoteExpressionInfo",
                           [&] { return self(s).note_expression_info(bus, channel, index, info); });
        },
        [](void* s, std::int32_t bus, std::int16_t channel, v3_note_expression_type_id id, double value,
           v3_str_128 out) {
            return guarded("getNoteExpressionStringByValue",
                           [&] { return self(s).note_expression_string(bus, channel, id, value, out); });
        },
        [](void* s, std::int32_t bus, std::int16_t channel, v3_note_expression_type_id id,
           const std::int16_t* text, double* value) {
            return guarded("getNoteExpressionValueByString",
                           [&] { return self(s).note_expression_value(bus, channel, id, text, value); });
        },
    },
};

// A single entry giving the fixed set of context fields that the instance needs.
const v3_process_context_requirements_cpp VST3_CONTEXT_REQUIREMENTS_VTABLE = {
    UNKNOWN,
    {
        [](void* s) { return self(s).process_context_requirements(); },
    },
};

// Units come from the instance. Program lists are reported as absent: a count of 0, invalid
// argument for every lookup by list, false for pitch names, and not implemented for setting unit
// program data.
const v3_unit_information_cpp VST3_UNIT_INFO_VTABLE = {
    UNKNOWN,
    {
        [](void* s) { return self(s).unit_count(); },
        [](void* s, std::int32_t index, v3_unit_info* info) {
            return guarded("getUnitInfo", [&] { return self(s).unit_info(index, info); });
        },
        // No program lists.
        [](void*) { return std::int32_t(0); },
        [](void*, std::int32_t, v3_program_list_info*) { return v3_result(V3_INVALID_ARG); },
        [](void*, std::int32_t, std::int32_t, v3_str_128) { return v3_result(V3_INVALID_ARG); },
        [](void*, std::int32_t, std::int32_t, const char*, v3_str_128) { return v3_result(V3_INVALID_ARG); },
        [](void*, std::int32_t, std::int32_t) { return v3_result(V3_FALSE); },
        [](void*, std::int32_t, std::int32_t, std::int16_t, v3_str_128) { return v3_result(V3_INVALID_ARG); },
        [](void* s) { return self(s).selected_unit(); },
        [](void* s, std::int32_t id) { return self(s).select_unit(id); },
        [](void* s, std::int32_t type, std::int32_t direction, std::int32_t index, std::int32_t channel,
           std::int32_t* unit) { return self(s).unit_by_bus(type, direction, index, channel, unit); },
        [](void*, std::int32_t, std::int32_t, v3_bstream**) { return v3_result(V3_NOT_IMPLEMENTED); },
    },
};

}  // namespace varek
