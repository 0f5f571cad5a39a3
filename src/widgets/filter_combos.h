#pragma once
// The filter's two drop-downs, shared by the voice filter and the noise
// filters: the response type (64 points wide) and the model (96 wide). The
// closed combo names the parameter's value, also one the menu does not
// offer (a shelf type set by a patch); a pick sets the parameter with one
// plain set, no gesture, as every menu of the editor does.
//
// Threads: GUI thread, inside a frame.

#include "framework/params/param.h"
#include "framework/params/param_setter.h"

namespace varek {

inline constexpr float FILTER_TYPE_COMBO_WIDTH = 64.f;
inline constexpr float FILTER_MODEL_COMBO_WIDTH = 96.f;

// `id` makes the combo unique in its window (one per filter and channel).
void filter_type_combo(const char* id, Param& mode, ParamSetter& setter);
void filter_model_combo(const char* id, Param& model, ParamSetter& setter);

// The popups' contents: the offered values in menu order as selectable
// labels, the shown value highlighted. A pick sets the parameter.
void filter_type_menu_items(Param& mode, ParamSetter& setter);
void filter_model_menu_items(Param& model, ParamSetter& setter);

// GUI thread. The plain set a pick makes: `value` through the parameter's
// normalised form, without a gesture.
void pick_filter_value(Param& param, ParamSetter& setter, int value);

}  // namespace varek
