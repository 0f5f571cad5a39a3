/*
 * Adapts the DrumPlugin to the plug-in framework: DrumParamsObject saves and restores the
 * parameter tree along with the song, pattern chain, slice markers and channel names it has been
 * handed, and DrumPluginBody forwards each Plugin call to the DrumPlugin. Stores never handed over
 * (null handles) are skipped on both save and restore. A restore either runs at once with waiting
 * locks (deserialize), or in three steps: prepare parses ahead, try_swap exchanges values under
 * try-locks, and publish_swapped_song later gives the swapped song to the engine. The
 * song_swapped_ flag carries that last hand-over between threads.
 */
#include "plugin/drum_plugin_body.h"

#include <optional>
#include <utility>

#include "params/persisted_fields.h"
#include "project/slice_markers_field.h"
#include "project/song_field.h"

namespace varek {

ParamMap DrumParamsObject::param_map() {
    return params_->param_map();
}

void DrumParamsObject::keep_song(SongStore song, PatternChainStore pattern_chain,
                                 SongBufferInput song_input) {
    song_ = std::move(song);
    pattern_chain_ = std::move(pattern_chain);
    song_input_ = std::move(song_input);
}

void DrumParamsObject::keep_editor_stores(SliceMarkerStore markers, ChannelNameStore names) {
    slice_markers_ = std::move(markers);
    channel_names_ = std::move(names);
}

// The tree's fields come first. The markers field is written only when a marker store exists, and
// the song field only when both song and chain stores exist. The channel names travel inside the
// song field and are passed as null when no name store was handed over.
PersistedFields DrumParamsObject::serialize_persisted_fields() const {
    PersistedFields fields = varek::serialize_persisted_fields(*params_);
    // An abandoned lock still guards the user's data: each store is written
    // as it is.
    if (slice_markers_) {
        const auto markers = slice_markers_->read();
        fields.emplace(SLICE_MARKERS_FIELD, slice_markers_field_text(*markers));
    }
    if (song_ && pattern_chain_) {
        // Copied one lock at a time (the song worker takes them one after
        // the other too), written after.
        const Song song = *song_->read();
        const PatternChain chain = *pattern_chain_->read();
        std::optional<ChannelNames> names;
        if (channel_names_) names = *channel_names_->read();
        fields.emplace(SONG_FIELD, song_field_text(song, chain, names ? &*names : nullptr));
    }
    return fields;
}

// Restores on the calling thread and waits on each store's lock. An absent or unreadable markers
// field leaves the markers as they are. Channel names are restored even without song and chain
// stores, but the song and chain are restored only when both stores exist.
void DrumParamsObject::deserialize_persisted_fields(const PersistedFields& fields) {
    varek::deserialize_persisted_fields(*params_, fields);
    if (slice_markers_) {
        if (std::optional<SliceMarkers> read = read_slice_markers_field(fields)) {
            *slice_markers_->lock() = std::move(*read);
        }
    }
    std::optional<SongFieldParts> parts = read_song_field(fields);
    if (!parts) return;
    if (channel_names_ && parts->channel_names) *channel_names_->lock() = std::move(*parts->channel_names);
    if (!song_ || !pattern_chain_) return;
    if (parts->song) {
        *song_->lock() = std::move(*parts->song);
        // The temporary lock above is released at the end of its statement, so the store is marked
        // written after the lock is released.
        song_->note_written();
    }
    if (parts->pattern_chain) *pattern_chain_->lock() = std::move(*parts->pattern_chain);
    // The engine gets a new snapshot only when the song or the chain actually changed.
    if (parts->song || parts->pattern_chain) publish_song_snapshot(song_input_, song_, pattern_chain_);
}

namespace {

// Carries parsed values from prepare to try_swap. An empty optional means there is nothing to
// restore for that store.
struct DrumPreparedFields final : PreparedFields {
    PreparedPersistedFields fields;
    std::optional<SliceMarkers> slice_markers;
    SongFieldParts song;
};

// The store's lock tried once when `prepared` holds a value for it: false
// when it is busy.
template <class T, class Value>
bool try_lock_for(const std::shared_ptr<Guarded<T>>& store, const std::optional<Value>& prepared,
                  std::optional<typename Guarded<T>::Lock>& lock) {
    // A missing store or an empty prepared value needs no lock and counts as success, so that
    // store is simply left alone.
    if (!store || !prepared) return true;
    lock = store->try_lock();
    return lock.has_value();
}

}  // namespace

// Does all parsing and allocation up front, so the later swap only exchanges values. Markers are
// parsed only when a marker store exists. An absent or unreadable song field leaves prepared->song
// default-constructed.
std::unique_ptr<PreparedFields> DrumParamsObject::prepare_persisted_fields(
    const PersistedFields& fields) const {
    auto prepared = std::make_unique<DrumPreparedFields>();
    prepared->fields = varek::prepare_persisted_fields(fields);
    if (slice_markers_) prepared->slice_markers = read_slice_markers_field(fields);
    if (std::optional<SongFieldParts> parts = read_song_field(fields)) prepared->song = std::move(*parts);
    return prepared;
}

bool DrumParamsObject::try_swap_prepared_fields(PreparedFields& prepared) {
    // The cast relies on `prepared` having been built by prepare_persisted_fields above.
    auto& drum = static_cast<DrumPreparedFields&>(prepared);
    // Every lock first: when one is busy nothing changes at all.
    std::optional<Guarded<SliceMarkers>::Lock> markers;
    std::optional<Guarded<Song>::Lock> song;
    std::optional<Guarded<PatternChain>::Lock> chain;
    std::optional<Guarded<ChannelNames>::Lock> names;
    if (!try_lock_for(slice_markers_, drum.slice_markers, markers) ||
        !try_lock_for(song_, drum.song.song, song) ||
        !try_lock_for(pattern_chain_, drum.song.pattern_chain, chain) ||
        !try_lock_for(channel_names_, drum.song.channel_names, names)) {
        return false;
    }
    // The tree is swapped only after every store lock is held and before any store changes. A busy
    // tree therefore also leaves every store untouched, and the locks drop on return.
    if (!varek::try_swap_prepared_fields(*params_, drum.fields)) return false;
    // Swapping moves the values' storage without allocating or freeing.
    if (markers) std::swap(**markers, *drum.slice_markers);
    if (song) std::swap(**song, *drum.song.song);
    if (chain) std::swap(**chain, *drum.song.pattern_chain);
    if (names) std::swap(**names, *drum.song.channel_names);
    // After the swaps, `drum` holds the displaced old values, which are freed along with it.
    if (song) song_->note_written();
    // The release store pairs with the exchange in publish_swapped_song. The engine is not told
    // here; telling it is left to the main thread.
    if (song || chain) song_swapped_.store(true, std::memory_order_release);
    return true;
}

void DrumParamsObject::publish_swapped_song() {
    // The exchange clears the flag, so each swap publishes once. A false flag means no song or
    // chain was swapped.
    if (!song_swapped_.exchange(false, std::memory_order_acq_rel)) return;
    publish_song_snapshot(song_input_, song_, pattern_chain_);
}

// plugin_ is declared first, so it is already set when params_ reads plugin_->params. Markers and
// names arrive later through keep_editor_stores.
DrumPluginBody::DrumPluginBody(std::unique_ptr<DrumPlugin> plugin)
    : plugin_(std::move(plugin)), params_(std::make_shared<DrumParamsObject>(plugin_->params)) {
    params_->keep_song(plugin_->song_store, plugin_->pattern_chain, plugin_->song_input);
}

}  // namespace varek
