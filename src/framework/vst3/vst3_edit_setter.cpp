/*
 * Each gesture step asks handler() for the host's component handler of the moment and the
 * parameter's host id. Without a handler, or for a parameter the table does not know, begin and
 * end do nothing and a set changes only the parameter.
 */
#include "framework/vst3/vst3_edit_setter.h"

namespace varek {

v3_component_handler* Vst3EditSetter::handler(const Param& param, v3_param_id& id) const {
    if (handler_ == nullptr) return nullptr;
    const HostParamRecord* record = table_.find(&param);
    if (record == nullptr) return nullptr;
    id = record->host_id;
    return v3_cpp_obj(handler_);
}

void Vst3EditSetter::begin_set_parameter(Param& param) {
    v3_param_id id = 0;
    if (auto* handler = this->handler(param, id)) handler->begin_edit(handler_, id);
}

void Vst3EditSetter::set_parameter_normalized(Param& param, float normalized) {
    // The value is set first and the host is sent the parameter's own normalized value read back,
    // so it hears what the parameter actually holds rather than the raw argument.
    param.set_normalized_value(normalized);
    v3_param_id id = 0;
    if (auto* handler = this->handler(param, id))
        handler->perform_edit(handler_, id, param.normalized_value());
}

void Vst3EditSetter::end_set_parameter(Param& param) {
    v3_param_id id = 0;
    if (auto* handler = this->handler(param, id)) handler->end_edit(handler_, id);
}

}  // namespace varek
