#pragma once
// A plain set of a parameter, as the header's switches, menu and field and
// "New Song" send it.
//
// Threads: GUI thread.

#include "framework/params/param.h"
#include "framework/params/param_setter.h"

namespace varek {

// GUI thread. A plain set of `param` to the normalised form of `plain`,
// with no gesture.
void set_plain(ParamSetter& setter, Param& param, float plain);

}  // namespace varek
