/*
 * Converts a plain value to its normalised form through the parameter itself, then sets it.
 */
#include "editor/actions/plain_set.h"

namespace varek {

void set_plain(ParamSetter& setter, Param& param, float plain) {
    setter.set_parameter_normalized(param, param.normalized_for_plain(plain));
}

}  // namespace varek
