/*
 * Captures the live project into a VarekSaveFile, turns it into text and puts a read file back.
 * capture_project copies each shared store under its own lock, one at a time, then reads the four
 * globals without a lock. serialize_project writes that record as text and turns every exception
 * into a failed Result. load_project reads the text and hands the record to load_project_file.
 * load_project_file applies it through apply_loaded_project, then locks the pattern set again to
 * publish it to the audio thread, and raises song_dirty last.
 */
#include "project/project.h"

#include <exception>
#include <mutex>
#include <new>

#include "patch/capture_layer_patch.h"
#include "project/apply_loaded_project.h"
#include "project/save_file_json.h"

namespace varek {

// The braced list follows ProjectHandles' member order: params, pattern buffer, song, pattern
// chain, slice markers, channel names, then song_dirty starting false.
ProjectHandles default_project_handles(PatternBufferInput pattern_buffer) {
    return {std::make_shared<PluginParams>(),          std::move(pattern_buffer),
            std::make_shared<Guarded<Song>>(),         std::make_shared<Guarded<PatternChain>>(),
            std::make_shared<Guarded<SliceMarkers>>(), std::make_shared<Guarded<ChannelNames>>(),
            std::make_shared<std::atomic<bool>>(false)};
}

std::uint8_t saved_groove_template(const PluginParams& params) {
    // An index below 0, or at or past the template name count, is saved as 0. For example, 3 stays
    // 3 and 9 gives 0.
    const int groove = params.groove_template.index();
    return std::uint8_t(groove >= 0 && std::size_t(groove) < GROOVE_TEMPLATE_NAMES.size() ? groove : 0);
}

VarekSaveFile capture_project(const ProjectHandles& project) {
    const PluginParams& params = *project.params;
    VarekSaveFile file;
    // Layer 0 fills patches_a and layer 1 fills patches_b, each in params.channels order, so entry
    // i is channel i + 1.
    for (std::uint8_t layer : {0, 1}) {
        auto& patches = layer == 0 ? file.patches_a : file.patches_b;
        patches.reserve(CHANNEL_COUNT);
        for (const ChannelParams& channel : params.channels)
            patches.push_back(capture_layer_patch(channel, layer));
    }
    {
        // The sample paths sit behind a plain mutex rather than a Guarded lock; it is released at
        // the end of the block before the next store is taken.
        std::lock_guard lock(params.sample_paths->mutex);
        file.sample_paths.assign(params.sample_paths->paths.begin(), params.sample_paths->paths.end());
    }
    {
        const auto lock = params.patterns->lock();
        file.patterns.assign(lock->patterns.begin(), lock->patterns.end());
    }
    {
        const auto lock = project.song->lock();
        file.song = *lock;
        // The chain is copied under the same lock as the song, so the two always agree in the
        // record.
        file.song_chain = lock->patterns;
    }
    // The temporary lock is held only until the end of this statement.
    file.pattern_chain = *project.pattern_chain->lock();
    {
        const auto lock = project.slice_markers->lock();
        file.slice_markers.assign(lock->slots.begin(), lock->slots.end());
    }
    {
        const auto lock = project.channel_names->lock();
        file.channel_names.assign(lock->names.begin(), lock->names.end());
    }
    file.version = SAVE_FILE_VERSION;
    file.tempo = params.tempo.value();
    file.swing = params.swing.value();
    file.groove_template = saved_groove_template(params);
    file.groove_amount = params.groove_amount.value();
    return file;
}

Result<std::string> serialize_project(const ProjectHandles& project) {
    // A text that comes out empty counts as a failure, so a save never writes an empty file over
    // the user's. std::bad_alloc is caught before std::exception because it derives from it.
    try {
        std::string text = save_file_text(capture_project(project));
        if (text.empty()) return Result<std::string>::failure("the project text came out empty");
        return text;
    } catch (const std::bad_alloc&) {
        return Result<std::string>::failure("not enough memory to write the project");
    } catch (const std::exception& e) {
        return Result<std::string>::failure(std::string("the project could not be written: ") + e.what());
    }
}

Result<void> load_project(ProjectHandles& project, ParamSetter& setter, std::string_view text) {
    auto file = read_save_file(text);
    // A text that does not read returns here, before anything in the project has changed.
    if (!file) return Result<void>::failure(file.error());
    load_project_file(project, setter, *file);
    return {};
}

void load_project_file(ProjectHandles& project, ParamSetter& setter, const VarekSaveFile& file) {
    PluginParams& params = *project.params;
    apply_loaded_project(setter, file, params, *params.patterns, *project.song, *project.pattern_chain,
                         *project.channel_names);
    {
        // apply_loaded_project has released its own lock by now, so the pattern set is locked
        // again here. If that lock was abandoned, the audio thread keeps the patterns it had.
        const auto lock = params.patterns->lock();
        if (!lock.abandoned()) publish_patterns(project.pattern_buffer, *lock);
    }
    // This is a release store, so the changes made above are visible to any thread that reads true
    // with acquire ordering.
    project.song_dirty->store(true, std::memory_order_release);
}

}  // namespace varek
