#include "editor/sidebar/opened_song.h"

#include <algorithm>
#include <atomic>

#include "editor/actions/outside_text.h"
#include "editor/sidebar/song_preset_apply.h"
#include "models/slice_boundaries.h"
#include "project/apply_loaded_project.h"
#include "project/save_file_json.h"

namespace varek {
namespace {

void restore_slices(EditorState& state, const VarekSaveFile& file) {
    if (file.slice_markers.empty()) return;
    auto markers = state.slice_markers->lock();
    if (markers.abandoned()) return;
    // Slots past the file's list keep their markers.
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT && slot < file.slice_markers.size(); ++slot) {
        markers->slots[slot] = file.slice_markers[slot];
    }
    // A file without a single marker slices nothing: its channels keep the
    // slices they were saved with, so a save opens again unchanged.
    const bool any_marker = std::any_of(file.slice_markers.begin(), file.slice_markers.end(),
                                        [](const std::vector<float>& slot) { return !slot.empty(); });
    if (!any_marker) return;
    // Lock order: the marker store before the pattern set.
    auto patterns = state.params->patterns->lock();
    if (patterns.abandoned()) return;
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        const std::vector<SliceBoundary> slices = slice_boundaries_from_markers(markers->slots[2 * c]);
        for (Pattern& pattern : patterns->patterns) pattern.channels[c].slice_boundaries = slices;
    }
}

}  // namespace

void apply_opened_project(EditorState& state, ParamSetter& setter, const VarekSaveFile& file,
                          const SampleFileDecoder& decode) {
    PluginParams& params = *state.params;
    apply_loaded_project(setter, file, params, *params.patterns, *state.song, *state.pattern_chain,
                         *state.channel_names);
    restore_slices(state, file);
    {
        auto patterns = params.patterns->lock();
        if (!patterns.abandoned()) publish_patterns(state.pattern_input, *patterns);
    }
    state.song_dirty->store(true, std::memory_order_release);
    // The automation window showed a block of the song before.
    state.automation_open = false;
    // A host state's copy not handed over yet would bring its patterns back.
    params.pattern_copies->withdraw();
    params.patterns_dirty->store(true, std::memory_order_release);

    // Each slot the song names holds its file or nothing, never the sample
    // of the song before.
    if (state.sample_loader) state.sample_loader->load(slots_as_named(file.sample_paths), decode);
}

Result<OpenedSongKind> apply_opened_song(EditorState& state, ParamSetter& setter, std::string_view text,
                                         const SampleFileDecoder& decode) {
    if (is_binary_text(text)) return Result<OpenedSongKind>::failure("not a text file");
    Result<VarekSaveFile> file = read_save_file(text);
    if (file.ok()) {
        apply_opened_project(state, setter, *file, decode);
        return OpenedSongKind::Project;
    }
    if (looks_like_json(text)) return Result<OpenedSongKind>::failure("not a Varek song: " + file.error());
    const PresetImport preset = import_song_preset(text);
    if (preset == PresetImport{}) return Result<OpenedSongKind>::failure("no song or preset settings found");
    apply_song_preset(state, setter, preset);
    return OpenedSongKind::Preset;
}

}  // namespace varek
