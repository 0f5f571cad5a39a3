/*
 * Registers with the frame watch every value the editor shows that another thread can change.
 * Single atomics and atomic arrays go to watch_cell; everything else goes to FrameWatch::watch as
 * a source pointer, a capture-free reader that turns the source into a count, and the count read
 * now. Parts of the state that are not set are skipped.
 */
#include "editor/shared_state_watch.h"

#include "editor/frame_watch.h"
#include "framework/params/param.h"

namespace varek {
namespace {

// A null pointer is skipped, so a state built without that cell still registers the rest.
template <class T>
void watch_shared(EditorContext& ui, const std::shared_ptr<std::atomic<T>>& cell) {
    if (cell) watch_cell(ui, *cell);
}

template <class T, std::size_t N>
void watch_shared(EditorContext& ui, const std::shared_ptr<std::array<std::atomic<T>, N>>& cells) {
    if (!cells) return;
    // Each cell of the array is watched on its own.
    for (const auto& cell : *cells) watch_cell(ui, cell);
}

// Guarded stores whose writers on other threads count their writes.
template <class T>
void watch_writes(FrameWatch& watch, const std::shared_ptr<Guarded<T>>& store) {
    if (!store) return;
    // The reader casts the untyped source back to the store and reports its write count.
    auto read = [](const void* source) { return static_cast<const Guarded<T>*>(source)->writes(); };
    watch.watch(store.get(), read, store->writes());
}

template <class Queue>
void watch_queue(FrameWatch& watch, const std::shared_ptr<Queue>& queue) {
    if (!queue) return;
    auto read = [](const void* source) {
        // A queue's approximate size serves as its count, so a change in its length is what
        // registers.
        return std::uint64_t(static_cast<const Queue*>(source)->size_approx());
    };
    watch.watch(queue.get(), read, read(queue.get()));
}

}  // namespace

void watch_shared_state(EditorContext& ui, EditorState& state) {
    FrameWatch& watch = frame_watch(ui.memory);
    // One count for all parameter writes of the process: another instance's
    // automation costs an open editor a frame, which is cheaper than looking
    // at 5,107 values every tick.
    watch.watch(
        nullptr, [](const void*) { return Param::values_written(); }, Param::values_written());

    watch_shared(ui, state.playing_pattern);
    watch_shared(ui, state.current_pattern);
    watch_shared(ui, state.queued_pattern);
    watch_shared(ui, state.song_mode);
    watch_shared(ui, state.recording);
    watch_shared(ui, state.song_position);
    watch_shared(ui, state.edited_song_block);
    watch_shared(ui, state.play_position);
    watch_shared(ui, state.fill_active);
    watch_shared(ui, state.about_open);
    watch_shared(ui, state.export_running);
    watch_shared(ui, state.export_progress);
    watch_shared(ui, state.channel_mute);
    watch_shared(ui, state.channel_solo);
    watch_shared(ui, state.channel_enabled);
    watch_shared(ui, state.channel_queued);
    watch_shared(ui, state.midi_cc_learn.learn_target);
    watch_shared(ui, state.midi_cc_learn.last_learned_cc);

    watch_writes(watch, state.patterns);
    watch_writes(watch, state.song);
    watch_queue(watch, state.file_results);
    watch_queue(watch, state.sound_generator.generation_results);
    watch_queue(watch, state.sound_generator.test_results);
    // The optional services below are watched only when present, each through a counter of its
    // own.
    if (state.sample_overviews) watch_cell(ui, state.sample_overviews->deliveries);
    if (state.sample_loader) {
        auto read = [](const void* source) {
            return static_cast<const SampleFileLoader*>(source)->notice_changes();
        };
        watch.watch(state.sample_loader.get(), read, read(state.sample_loader.get()));
    }
    if (state.kalidraw) {
        auto read = [](const void* source) {
            return static_cast<const KalidrawBridgeHandle*>(source)->statuses_published();
        };
        watch.watch(state.kalidraw.get(), read, read(state.kalidraw.get()));
    }
    if (state.dialogs) {
        auto read = [](const void* source) { return static_cast<const WorkerThreads*>(source)->finished(); };
        WorkerThreads& workers = state.dialogs->workers();
        watch.watch(&workers, read, read(&workers));
    }
}

}  // namespace varek
