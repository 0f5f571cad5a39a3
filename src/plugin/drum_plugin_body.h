#pragma once
// The instrument as the plug-in framework drives it: the DrumPlugin behind
// the framework's Plugin interface, and its parameter tree behind the
// framework's ParamsObject (host parameter list, persisted fields).
//
// The host's state keeps the tree's fields and, once the editor handed them
// over, the sample slots' slice markers ("slice_markers"): the markers live
// with the editor, which is built with the instance, before any state call.

#include <memory>

#include "framework/plugin.h"
#include "plugin/drum_plugin.h"
#include "project/project_stores.h"

namespace varek {

class DrumParamsObject final : public ParamsObject {
public:
    explicit DrumParamsObject(std::shared_ptr<PluginParams> params) : params_(std::move(params)) {}

    ParamMap param_map() override;
    PersistedFields serialize_persisted_fields() const override;
    void deserialize_persisted_fields(const PersistedFields& fields) override;
    std::unique_ptr<PreparedFields> prepare_persisted_fields(const PersistedFields& fields) const override;
    bool try_swap_prepared_fields(PreparedFields& prepared) override;

    // Host main thread, under the instance lock, when the editor is built:
    // the markers the editor edits, saved and restored with the state from
    // then on.
    void keep_slice_markers(SliceMarkerStore markers) { slice_markers_ = std::move(markers); }

private:
    std::shared_ptr<PluginParams> params_;
    SliceMarkerStore slice_markers_;
};

class DrumPluginBody final : public Plugin {
public:
    // Main thread. Takes over a built plug-in object.
    explicit DrumPluginBody(std::unique_ptr<DrumPlugin> plugin);

    // Under the instance lock.
    DrumPlugin& drum_plugin() { return *plugin_; }
    DrumParamsObject& params_object() { return *params_; }

    std::shared_ptr<ParamsObject> params() override { return params_; }
    bool initialize(const AudioLayout& layout, const BufferConfig& config) override {
        return plugin_->initialize(layout, config);
    }
    void reset() override { plugin_->reset(); }
    void clear_sound() override { plugin_->clear_sound(); }
    double tail_seconds() const override { return plugin_->tail_seconds(); }
    void deactivate() override { plugin_->deactivate(); }
    void state_restored() override { plugin_->load_sample_files(); }
    ProcessStatus process(const ProcessBuffers& buffers, ProcessContext& context) override {
        return plugin_->process(buffers, context);
    }
    // The engine's retired samples: its own queue, safe beside the audio thread.
    void collect_garbage() override { plugin_->engine->collect_garbage(); }
    bool has_garbage() const override { return plugin_->engine->has_garbage(); }

private:
    std::unique_ptr<DrumPlugin> plugin_;
    std::shared_ptr<DrumParamsObject> params_;
};

}  // namespace varek
