#pragma once
// The whole project as the editor saves, loads and snapshots it for undo.
// ProjectHandles gathers the shared handles that the editor state holds;
// serialize_project turns the live state into the project text, and
// load_project puts a text back.
//
// The undo history keeps these texts and compares them to find out whether a
// gesture changed anything, so equal states always give equal texts (patch
// keys are written sorted), and a text that cannot be made is an error,
// never an empty text that a save could write over the user's file.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/params/param_setter.h"
#include "models/pattern_set.h"
#include "models/song_store.h"
#include "params/plugin_params.h"
#include "project/project_stores.h"
#include "project/save_file.h"
#include "util/result.h"

namespace varek {

struct ProjectHandles {
    // Globals, the 8 channels, the sample paths and the pattern set.
    std::shared_ptr<PluginParams> params;
    // Where load_project hands the restored patterns to the audio thread.
    PatternBufferInput pattern_buffer;
    SongStore song;
    PatternChainStore pattern_chain;
    SliceMarkerStore slice_markers;
    ChannelNameStore channel_names;
    // Raised by load_project; the editor then publishes the song and clears it.
    std::shared_ptr<std::atomic<bool>> song_dirty;
};

// Main thread (it builds a parameter tree). A project with every store at its
// defaults, publishing its patterns into `pattern_buffer`.
ProjectHandles default_project_handles(PatternBufferInput pattern_buffer);

// GUI thread. The live state as a record: layer A then layer B of channels
// 1..8, then each store copied under its own lock, one at a time, then the
// four globals (a groove template index of 7 or more as 0). A store whose
// lock an earlier holder abandoned is copied as it is: its data is still
// the user's, and a save must not replace it with defaults.
VarekSaveFile capture_project(const ProjectHandles& project);

// Any thread. The groove template index a project file keeps: the
// parameter's, or 0 for an index of 7 or more.
std::uint8_t saved_groove_template(const PluginParams& params);

// GUI thread. capture_project as the project text (pretty JSON, version 2, no
// trailing newline). Fails only when the text cannot be built (out of
// memory); then the error says so and no text is given.
Result<std::string> serialize_project(const ProjectHandles& project);

// GUI thread (undo, redo). Reads the text; when it does not read, changes
// nothing and returns the reader's error. Otherwise applies it
// (apply_loaded_project, plain sets without gestures), hands the patterns to
// the audio thread (unless the pattern set's lock was abandoned) and raises
// `song_dirty`. Slice markers, sample audio, `song_chain` and `version` are
// not restored.
Result<void> load_project(ProjectHandles& project, ParamSetter& setter, std::string_view text);

// GUI thread. load_project for a text that was already read.
void load_project_file(ProjectHandles& project, ParamSetter& setter, const VarekSaveFile& file);

}  // namespace varek
