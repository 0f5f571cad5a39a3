#pragma once
// The function tables of the instance's interfaces (vst3_instance.h); each
// entry turns the host's call into a call of the Vst3Instance behind the
// view and keeps exceptions out of the host.

#include "framework/vst3/vst3_abi.h"

namespace varek {

extern const v3_component_cpp VST3_COMPONENT_VTABLE;
extern const v3_audio_processor_cpp VST3_PROCESSOR_VTABLE;
extern const v3_edit_controller_cpp VST3_CONTROLLER_VTABLE;
extern const v3_midi_mapping_cpp VST3_MIDI_MAPPING_VTABLE;
extern const v3_note_expression_controller_cpp VST3_NOTE_EXPRESSION_VTABLE;
extern const v3_process_context_requirements_cpp VST3_CONTEXT_REQUIREMENTS_VTABLE;
extern const v3_unit_information_cpp VST3_UNIT_INFO_VTABLE;

}  // namespace varek
