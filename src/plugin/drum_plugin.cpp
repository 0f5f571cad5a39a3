#include "plugin/drum_plugin.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "engine/synth/song_worker.h"
#include "engine/voice/layer_morph.h"
#include "engine/voice/voice_tail.h"
#include "framework/log.h"
#include "plugin/initial_kit.h"

namespace varek {
namespace {

SongEditSender start_worker(SongWorkerShared shared) {
    try {
        return start_song_worker(std::move(shared));
    } catch (const std::system_error&) {
        throw std::runtime_error("failed to spawn thread");
    }
}

}  // namespace

DrumPlugin::DrumPlugin() : DrumPlugin(thread_patch_rng()) {}

DrumPlugin::DrumPlugin(PatchRng& kit_rng) : param_changes_(make_param_change_list()) {
    // The order is that of the pieces' dependencies: each exists before
    // whatever takes a handle of it.
    auto [pattern_buffer_in, pattern_buffer_out] = make_pattern_buffer();

    ChannelFlags mute = new_channel_flags(false);
    ChannelFlags solo = new_channel_flags(false);
    ChannelFlags enable = new_channel_flags(true);
    ChannelEnableRequests queued_enable = new_channel_enable_requests();

    SharedIndex current_pattern = new_shared_index(0);
    SharedIndex queued_pattern = new_shared_index(0);

    song_store = std::make_shared<Guarded<Song>>();
    SharedFlag song_mode = new_shared_flag(false);
    SharedFlag record_switch = new_shared_flag(false);
    pattern_chain = std::make_shared<Guarded<PatternChain>>();
    SharedIndex song_index = new_shared_index(0);
    SharedIndex current_step = new_shared_index(0);

    command_sender = std::make_shared<AudioCommandQueue>();
    sample_overviews = std::make_shared<SampleOverviewStore>();
    sample_loader =
        std::make_shared<SampleFileLoader>(SlotSampleTargets{sample_overviews, nullptr, command_sender});

    auto [song_buffer_in, song_buffer_out] = make_song_buffer();
    song_input = std::move(song_buffer_in);

    SongEditSender song_edit_tx = start_worker({song_store, pattern_chain, song_input});

    pattern_input = std::move(pattern_buffer_in);
    SharedFlag fill = new_shared_flag(false);
    meters = std::make_shared<ChannelMeters>();
    metrics = std::make_shared<KalidrawMetrics>();

    engine = std::make_unique<SynthEngine>(CONSTRUCTION_SAMPLE_RATE,
                                           SynthEngineHandles{
                                               .pattern_input = std::move(pattern_buffer_out),
                                               .command_rx = command_sender,
                                               .current_pattern = std::move(current_pattern),
                                               .queued_pattern = std::move(queued_pattern),
                                               .song_input = std::move(song_buffer_out),
                                               .song_mode = std::move(song_mode),
                                               .record_switch = std::move(record_switch),
                                               .song_edit_tx = std::move(song_edit_tx),
                                               .song_index = std::move(song_index),
                                               .current_step = std::move(current_step),
                                               .mute = std::move(mute),
                                               .solo = std::move(solo),
                                               .enable = std::move(enable),
                                               .queued_enable = std::move(queued_enable),
                                               .fill = std::move(fill),
                                               .channel_meters = meters,
                                               .metrics = metrics,
                                           });

    std::unique_ptr<PluginParams> tree = build_params_default();
    build_initial_kit(*tree, kit_rng);
    // Live recording writes steps into the shared set.
    engine->shared_patterns = tree->patterns;
    params = std::move(tree);

    midi_cc_learn = new_midi_cc_learn();
    device_notes = std::make_shared<MidiMessageQueue>(DEVICE_NOTE_CAPACITY);
    midi_connection = new_midi_connection(device_notes);
    tail_seconds_.store(tail_from_params(), std::memory_order_relaxed);
}

double DrumPlugin::tail_from_params() const {
    double longest = 0.0;
    for (const ChannelParams& channel : params->channels)
        longest = std::max(longest, voice_tail_seconds(morph_channel_params(channel, params->morph.value())));
    return longest;
}

void DrumPlugin::load_sample_files() {
    SlotFileNames files;
    {
        std::lock_guard lock(params->sample_paths->mutex);
        files = params->sample_paths->paths;
    }
    // A slot the state leaves empty, or whose file does not load, holds no
    // sample: never the one it held before the state came.
    sample_loader->load(slots_as_named(files));
}

DrumPlugin::~DrumPlugin() {
    // First, so that no decode goes on while the rest goes.
    sample_loader.reset();
    // The device's thread is RtMidi's: closing the port joins it, whoever
    // else still holds the connection's holder.
    disconnect_midi_input(*midi_connection->lock());
    // The engine holds the song-edit sender, which owns the song worker:
    // dropping it first ends and joins the worker before anything else goes.
    engine.reset();
}

const ParamChangeList& DrumPlugin::snapshot_voice_params() {
    const bool record = engine->record_switch->load(std::memory_order_relaxed);
    varek::snapshot_voice_params(*params, engine->voices, record, param_changes_);
    return param_changes_;
}

}  // namespace varek
