#include "plugin/drum_plugin_body.h"

#include <optional>
#include <utility>

#include "params/persisted_fields.h"
#include "project/slice_markers_field.h"

namespace varek {

ParamMap DrumParamsObject::param_map() {
    return params_->param_map();
}

PersistedFields DrumParamsObject::serialize_persisted_fields() const {
    PersistedFields fields = varek::serialize_persisted_fields(*params_);
    if (slice_markers_) {
        // An abandoned lock still guards the user's markers: write them.
        const auto markers = slice_markers_->lock();
        fields.emplace(SLICE_MARKERS_FIELD, slice_markers_field_text(*markers));
    }
    return fields;
}

void DrumParamsObject::deserialize_persisted_fields(const PersistedFields& fields) {
    varek::deserialize_persisted_fields(*params_, fields);
    if (!slice_markers_) return;
    if (std::optional<SliceMarkers> read = read_slice_markers_field(fields)) {
        *slice_markers_->lock() = std::move(*read);
    }
}

namespace {

struct DrumPreparedFields final : PreparedFields {
    PreparedPersistedFields fields;
    std::optional<SliceMarkers> slice_markers;
};

}  // namespace

std::unique_ptr<PreparedFields> DrumParamsObject::prepare_persisted_fields(
    const PersistedFields& fields) const {
    auto prepared = std::make_unique<DrumPreparedFields>();
    prepared->fields = varek::prepare_persisted_fields(fields);
    if (slice_markers_) prepared->slice_markers = read_slice_markers_field(fields);
    return prepared;
}

bool DrumParamsObject::try_swap_prepared_fields(PreparedFields& prepared) {
    auto& drum = static_cast<DrumPreparedFields&>(prepared);
    // The markers' lock first: when it is busy nothing changes at all.
    std::optional<Guarded<SliceMarkers>::Lock> markers;
    if (slice_markers_ && drum.slice_markers) {
        markers = slice_markers_->try_lock();
        if (!markers) return false;
    }
    if (!varek::try_swap_prepared_fields(*params_, drum.fields)) return false;
    // Swapping the slots' vectors moves their storage without allocating.
    if (markers) std::swap(**markers, *drum.slice_markers);
    return true;
}

DrumPluginBody::DrumPluginBody(std::unique_ptr<DrumPlugin> plugin)
    : plugin_(std::move(plugin)), params_(std::make_shared<DrumParamsObject>(plugin_->params)) {}

}  // namespace varek
