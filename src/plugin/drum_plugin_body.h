#pragma once
// The instrument as the plug-in framework drives it: the DrumPlugin behind
// the framework's Plugin interface, and its parameter tree behind the
// framework's ParamsObject (host parameter list, persisted fields).
//
// The host's state keeps the tree's fields; the song, its automation and
// the pattern chain ("song", project/song_field.h); and, once the editor
// handed them over, the sample slots' slice markers ("slice_markers") and
// the channel names (in "song"): those live with the editor, which is built
// with the instance, before any state call.

#include <atomic>
#include <memory>

#include "framework/plugin.h"
#include "models/song_store.h"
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

    // Main thread, when the instance is built: the song and the chain, saved
    // and restored with the state from then on; a restored song reaches the
    // engine through `song_input`.
    void keep_song(SongStore song, PatternChainStore pattern_chain, SongBufferInput song_input);
    // Host main thread, under the instance lock, when the editor is built:
    // the markers and the names the editor edits, saved and restored with
    // the state from then on.
    void keep_editor_stores(SliceMarkerStore markers, ChannelNameStore names);

    // Main thread, after a state was restored: hands a song that the audio
    // thread swapped in (try_swap_prepared_fields) to the engine.
    void publish_swapped_song();

private:
    std::shared_ptr<PluginParams> params_;
    SongStore song_;
    PatternChainStore pattern_chain_;
    SongBufferInput song_input_;
    SliceMarkerStore slice_markers_;
    ChannelNameStore channel_names_;
    // Raised by the audio thread's swap of a song or chain.
    std::atomic<bool> song_swapped_{false};
};

class DrumPluginBody final : public Plugin {
public:
    // Main thread. Takes over a built plug-in object.
    explicit DrumPluginBody(std::unique_ptr<DrumPlugin> plugin);

    // Under the instance lock.
    DrumPlugin& drum_plugin() { return *plugin_; }
    DrumParamsObject& params_object() { return *params_; }

    std::shared_ptr<ParamsObject> params() override { return params_; }
    Result<void> initialize(const AudioLayout& layout, const BufferConfig& config) override {
        return plugin_->initialize(layout, config);
    }
    void use_log_route(std::shared_ptr<const LogRoute> route) override {
        plugin_->sample_loader->use_log_route(std::move(route));
    }
    void reset() override { plugin_->reset(); }
    void clear_sound() override { plugin_->clear_sound(); }
    double tail_seconds() const override { return plugin_->tail_seconds(); }
    void deactivate() override { plugin_->deactivate(); }
    void state_restored() override {
        params_->publish_swapped_song();
        plugin_->load_sample_files();
    }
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
