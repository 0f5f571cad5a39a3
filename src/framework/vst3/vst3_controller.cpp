// The edit-controller side of the VST3 instance: parameter descriptions and
// values (the plug-in's own, then the hidden MIDI controller parameters),
// the MIDI controller mapping, the note expressions and the units.
// Main thread.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/params/host_unit_value.h"
#include "framework/vst3/vst3_editor_view.h"
#include "framework/vst3/vst3_instance.h"

#include <cstring>
#include "framework/vst3/vst3_midi_controllers.h"
#include "framework/vst3/vst3_note_expressions.h"
#include "framework/vst3/vst3_text.h"

namespace varek {

namespace {

// Translates the plug-in's parameter flags into VST3 flags: automation is on unless the parameter
// is marked non-automatable, and an enum parameter is flagged as a list.
std::int32_t param_flags(const Param& param, ParamKind kind) {
    std::int32_t flags = 0;
    if ((param.flags() & PARAM_NON_AUTOMATABLE) == 0) flags |= V3_PARAM_CAN_AUTOMATE;
    if ((param.flags() & PARAM_HIDDEN) != 0) flags |= V3_PARAM_IS_HIDDEN;
    if ((param.flags() & PARAM_BYPASS) != 0) flags |= V3_PARAM_IS_BYPASS;
    if (kind == ParamKind::Enum) flags |= V3_PARAM_IS_LIST;
    return flags;
}

// Title of a hidden controller parameter, with the channel shown 1-based: channel 0, controller 7
// gives "MIDI Ch 1 CC 7", while the pressure and pitch-bend slots get their own names.
std::string controller_title(MidiControllerSlot slot) {
    std::string title = "MIDI Ch " + std::to_string(slot.channel + 1) + " ";
    if (slot.controller == MIDI_CONTROLLER_CHANNEL_PRESSURE) return title + "Channel Pressure";
    if (slot.controller == MIDI_CONTROLLER_PITCH_BEND) return title + "Pitch Bend";
    return title + "CC " + std::to_string(slot.controller);
}

std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::optional<double> number_from_text(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when nothing parses, so empty or non-numeric text gives
    // nothing; characters after a number are ignored, so "0.5x" reads as 0.5.
    if (end == text.c_str()) return std::nullopt;
    return value;
}

double clamp_unit(double value) {
    // Host values outside 0..1 are pinned to the ends; 1.2 becomes 1 and -0.3 becomes 0.
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

}  // namespace

// ---- IEditController ----

std::int32_t Vst3Instance::parameter_count() const {
    // The plug-in's parameters come first, then every hidden MIDI controller parameter, so indices
    // past the table size address controllers.
    return std::int32_t(instance_->params().size() + MIDI_CONTROLLER_PARAM_COUNT);
}

v3_result Vst3Instance::parameter_info(std::int32_t index, v3_param_info* info) const {
    // Out-of-range indices and a null record are refused before the record is cleared to zeros.
    if (info == nullptr || index < 0 || index >= parameter_count()) return V3_INVALID_ARG;
    *info = {};
    const auto& table = instance_->params();
    if (std::size_t(index) < table.size()) {
        const HostParamRecord& record = table[std::size_t(index)];
        const Param& param = *record.ref.param;
        info->param_id = record.host_id;
        copy_vst3_text(param.name(), info->title, VST3_STRING128_UNITS);
        copy_vst3_text(param.name(), info->short_title, VST3_STRING128_UNITS);
        copy_vst3_text(param.unit(), info->units, VST3_STRING128_UNITS);
        info->step_count = param.step_count();
        info->default_normalised_value = param.default_normalized_value();
        info->unit_id = units_.unit_of_param(std::size_t(index));
        info->flags = param_flags(param, record.ref.kind);
        return V3_OK;
    }
    // The index past the table picks a controller slot; with 10 plug-in parameters, index 12 is
    // controller slot 2.
    const auto controller = std::uint32_t(std::size_t(index) - table.size());
    const MidiControllerSlot slot = midi_controller_at(controller);
    info->param_id = midi_controller_param_id(slot);
    copy_vst3_text(controller_title(slot), info->title, VST3_STRING128_UNITS);
    copy_vst3_text(controller_title(slot), info->short_title, VST3_STRING128_UNITS);
    copy_vst3_text("", info->units, VST3_STRING128_UNITS);
    info->step_count = 0;
    // Controller parameters default to 0, or 0.5 (the centre) for pitch bend, and are flagged
    // read-only and hidden in the root unit.
    info->default_normalised_value = Vst3ControllerValues::default_value(controller);
    info->unit_id = VST3_ROOT_UNIT_ID;
    info->flags = V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN;
    return V3_OK;
}

// The plug-in's own parameters format the value themselves; controller parameters show the number
// with three decimals; an unknown id is an invalid argument.
v3_result Vst3Instance::parameter_string_for_value(v3_param_id id, double normalized,
                                                   std::int16_t* out) const {
    if (out == nullptr) return V3_INVALID_ARG;
    if (const HostParamRecord* record = instance_->params().find(id)) {
        // The value is pinned to 0..1 and narrowed to float before the parameter formats it.
        copy_vst3_text(record->ref.param->text_for_normalized(float(clamp_unit(normalized))), out,
                       VST3_STRING128_UNITS);
        return V3_OK;
    }
    if (midi_controller_for_param_id(id)) {
        copy_vst3_text(number_text(normalized), out, VST3_STRING128_UNITS);
        return V3_OK;
    }
    return V3_INVALID_ARG;
}

// V3_FALSE means the text did not parse; V3_INVALID_ARG covers a null output, text that cannot be
// converted, or an unknown id.
v3_result Vst3Instance::parameter_value_for_string(v3_param_id id, const std::int16_t* text,
                                                   double* normalized) const {
    const auto utf8 = utf8_from_vst3_text(text);
    if (!utf8 || normalized == nullptr) return V3_INVALID_ARG;
    if (const HostParamRecord* record = instance_->params().find(id)) {
        const auto value = record->ref.param->normalized_for_text(*utf8);
        if (!value) return V3_FALSE;
        *normalized = *value;
        return V3_OK;
    }
    // Controller text is read as a plain number and clamped, so "2" stores 1.0.
    if (midi_controller_for_param_id(id)) {
        const auto value = number_from_text(*utf8);
        if (!value) return V3_FALSE;
        *normalized = clamp_unit(*value);
        return V3_OK;
    }
    return V3_INVALID_ARG;
}

// Unknown ids, which include the controller parameters, pass through unchanged, so a controller's
// plain and normalized values are the same.
double Vst3Instance::normalized_to_plain(v3_param_id id, double normalized) const {
    const HostParamRecord* record = instance_->params().find(id);
    return record != nullptr ? record->ref.param->plain_for_normalized(float(clamp_unit(normalized)))
                             : normalized;
}

double Vst3Instance::plain_to_normalized(v3_param_id id, double plain) const {
    const HostParamRecord* record = instance_->params().find(id);
    // The plain value is narrowed to float before the parameter converts it; unknown ids pass
    // through.
    return record != nullptr ? record->ref.param->normalized_for_plain(float(plain)) : plain;
}

double Vst3Instance::parameter_normalized(v3_param_id id) const {
    if (const HostParamRecord* record = instance_->params().find(id))
        return record->ref.param->normalized_value();
    if (const auto slot = midi_controller_for_param_id(id))
        return controller_values_.get(midi_controller_index(*slot));
    // An unknown id reads as 0, since this call returns only a value and has no result code.
    return 0.0;
}

v3_result Vst3Instance::set_parameter_normalized(v3_param_id id, double normalized) {
    // VST3 has no main-thread callback to ask for; the host's parameter
    // calls come often enough to release what the audio thread let go of.
    instance_->collect_garbage();
    if (const HostParamRecord* record = instance_->params().find(id)) {
        Param& param = *record->ref.param;
        // For both kinds of parameter, the host's value goes to unit_from_host together with the
        // current value, and its result is stored.
        param.set_normalized_value(unit_from_host(normalized, param.normalized_value()));
        return V3_OK;
    }
    if (const auto slot = midi_controller_for_param_id(id)) {
        const std::uint32_t index = midi_controller_index(*slot);
        // Stored by index in the atomic table that parameter_normalized reads back.
        controller_values_.set(index, unit_from_host(normalized, controller_values_.get(index)));
        return V3_OK;
    }
    return V3_INVALID_ARG;
}

// Keeps one reference to the current handler: the new one is referenced and the old one released,
// and passing null only releases.
v3_result Vst3Instance::set_component_handler(v3_component_handler** handler) {
    // Setting the handler already held returns early, so its reference count is left unchanged.
    if (handler == handler_) return V3_OK;
    if (handler != nullptr) v3_cpp_obj_ref(handler);
    if (handler_ != nullptr) v3_cpp_obj_unref(handler_);
    handler_ = handler;
    return V3_OK;
}

// Only one view named "editor" exists at a time: another name, a plug-in without an editor, or a
// request while view_ is set yields null.
v3_plugin_view** Vst3Instance::create_view(const char* name) {
    PluginEditor* editor = instance_->editor();
    if (editor == nullptr || name == nullptr || std::strcmp(name, "editor") != 0 || view_ != nullptr)
        return nullptr;
    view_ = Vst3EditorView::create(*this, *editor, *edit_setter_);
    return view_->interface_pointer();
}

// Only the view this instance holds clears view_, which lets a later create_view make a new one.
void Vst3Instance::view_closed(const Vst3EditorView* view) {
    if (view_ == view) view_ = nullptr;
}

// ---- IMidiMapping ----

v3_result Vst3Instance::midi_controller_assignment(std::int32_t bus, std::int16_t channel,
                                                   std::int16_t controller, v3_param_id* id) const {
    if (id == nullptr) return V3_INVALID_ARG;
    // Only bus 0 of a plug-in with note input maps. Each channel and controller inside the table's
    // ranges gets its hidden parameter's id; anything else answers V3_FALSE.
    if (!note_input_ || bus != 0 || channel < 0 || channel >= std::int16_t(MIDI_CONTROLLER_CHANNELS) ||
        controller < 0 || controller >= std::int16_t(MIDI_CONTROLLERS_PER_CHANNEL)) {
        return V3_FALSE;
    }
    *id = midi_controller_param_id({std::uint8_t(channel), std::uint8_t(controller)});
    return V3_OK;
}

// ---- INoteExpressionController ----

bool Vst3Instance::is_note_bus(std::int32_t bus, std::int16_t channel) const {
    // Note expressions exist only on bus 0, on its first VST3_NOTE_BUS_CHANNELS channels, and only
    // when the plug-in takes notes.
    return note_input_ && bus == 0 && channel >= 0 && channel < VST3_NOTE_BUS_CHANNELS;
}

std::int32_t Vst3Instance::note_expression_count(std::int32_t bus, std::int16_t channel) const {
    return is_note_bus(bus, channel) ? std::int32_t(VST3_NOTE_EXPRESSIONS.size()) : 0;
}

v3_result Vst3Instance::note_expression_info(std::int32_t bus, std::int16_t channel, std::int32_t index,
                                             v3_note_expression_type_info* info) const {
    // Off the note bus the count is 0, so every index there is rejected as out of range.
    if (info == nullptr || index < 0 || index >= note_expression_count(bus, channel)) return V3_INVALID_ARG;
    fill_vst3_note_expression_info(VST3_NOTE_EXPRESSIONS[std::size_t(index)], *info);
    return V3_OK;
}

v3_result Vst3Instance::note_expression_string(std::int32_t bus, std::int16_t channel,
                                               v3_note_expression_type_id id, double normalized,
                                               std::int16_t* out) const {
    // Whatever the expression type, the text is the clamped normalized number with three decimals;
    // 0.25 gives "0.250".
    if (out == nullptr || !is_note_bus(bus, channel) || find_vst3_note_expression(id) == nullptr) {
        return V3_INVALID_ARG;
    }
    copy_vst3_text(number_text(clamp_unit(normalized)), out, VST3_STRING128_UNITS);
    return V3_OK;
}

v3_result Vst3Instance::note_expression_value(std::int32_t bus, std::int16_t channel,
                                              v3_note_expression_type_id id, const std::int16_t* text,
                                              double* normalized) const {
    const auto utf8 = utf8_from_vst3_text(text);
    if (!utf8 || normalized == nullptr || !is_note_bus(bus, channel) ||
        find_vst3_note_expression(id) == nullptr) {
        return V3_INVALID_ARG;
    }
    const auto value = number_from_text(*utf8);
    // Unparsable text is V3_FALSE rather than an invalid argument; parsed values are clamped, so
    // "-3" gives 0.
    if (!value) return V3_FALSE;
    *normalized = clamp_unit(*value);
    return V3_OK;
}

// ---- IUnitInfo ----

v3_result Vst3Instance::unit_info(std::int32_t index, v3_unit_info* info) const {
    // The index is checked against unit_count; id and parent come from the unit table, and no unit
    // has a program list.
    if (info == nullptr || index < 0 || index >= unit_count()) return V3_INVALID_ARG;
    const Vst3Unit& unit = units_.units()[std::size_t(index)];
    *info = {};
    info->id = unit.id;
    info->parent_unit_id = unit.parent_id;
    copy_vst3_text(unit.name, info->name, VST3_STRING128_UNITS);
    info->program_list_id = VST3_NO_PROGRAM_LIST_ID;
    return V3_OK;
}

v3_result Vst3Instance::select_unit(std::int32_t id) {
    if (id < 0 || id >= unit_count()) return V3_INVALID_ARG;
    selected_unit_.store(id, std::memory_order_relaxed);
    return V3_OK;
}

v3_result Vst3Instance::unit_by_bus(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t* unit_id) const {
    if (unit_id == nullptr) return V3_INVALID_ARG;
    // Every bus belongs to the whole instrument.
    *unit_id = VST3_ROOT_UNIT_ID;
    return V3_OK;
}

}  // namespace varek
