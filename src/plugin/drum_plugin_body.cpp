#include "plugin/drum_plugin_body.h"

#include "params/persisted_fields.h"

namespace varek {

ParamMap DrumParamsObject::param_map() {
    return params_->param_map();
}

PersistedFields DrumParamsObject::serialize_persisted_fields() const {
    return varek::serialize_persisted_fields(*params_);
}

void DrumParamsObject::deserialize_persisted_fields(const PersistedFields& fields) {
    varek::deserialize_persisted_fields(*params_, fields);
}

DrumPluginBody::DrumPluginBody(std::unique_ptr<DrumPlugin> plugin)
    : plugin_(std::move(plugin)), params_(std::make_shared<DrumParamsObject>(plugin_->params)) {}

}  // namespace varek
