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

namespace {

struct DrumPreparedFields final : PreparedFields {
    PreparedPersistedFields fields;
};

}  // namespace

std::unique_ptr<PreparedFields> DrumParamsObject::prepare_persisted_fields(
    const PersistedFields& fields) const {
    auto prepared = std::make_unique<DrumPreparedFields>();
    prepared->fields = varek::prepare_persisted_fields(fields);
    return prepared;
}

bool DrumParamsObject::try_swap_prepared_fields(PreparedFields& prepared) {
    return varek::try_swap_prepared_fields(*params_, static_cast<DrumPreparedFields&>(prepared).fields);
}

DrumPluginBody::DrumPluginBody(std::unique_ptr<DrumPlugin> plugin)
    : plugin_(std::move(plugin)), params_(std::make_shared<DrumParamsObject>(plugin_->params)) {}

}  // namespace varek
