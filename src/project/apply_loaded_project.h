#pragma once
// Moves a read project record into the running instrument: the four
// sequencer globals and both layers of the 8 channels through the parameter
// setter (so the host sees them), the sample paths, patterns, song, pattern
// chain and channel names inside their shared stores. Used by undo/redo
// (project/project.h) and "Open Song". Handing the patterns to the audio
// thread, publishing the song and restoring slice markers and samples are
// the caller's.

#include "framework/params/param_setter.h"
#include "models/pattern_set.h"
#include "models/song_store.h"
#include "params/plugin_params.h"
#include "project/project_stores.h"
#include "project/save_file.h"

namespace varek {

// GUI thread. Always runs every step, in this order, one lock at a time:
//   tempo, swing, groove template (an index of 7 or more as 0) and groove
//   amount: one plain set each, clamped into the parameter's range (a value
//   that is not finite changes nothing);
//   patches_a[i] -> layer A and patches_b[i] -> layer B of channel i + 1
//   (apply_patch_to_layer), i < 8;
//   sample_paths[i] -> slot i (null empties it), i < 16;
//   patterns[i] -> slot i, i < 13;
//   the song, whole; the pattern chain, whole;
//   channel_names[i] -> name i, i < 8, an empty text giving "Ch i+1"; an
//   empty list leaves the names alone.
// Entries missing from a list leave their slots as they were. A store whose
// lock was abandoned is skipped; the steps after it still run.
// Any thread, with the names' store locked by the caller: saved[i] -> name
// i for i < 8, an empty text giving "Ch i+1"; names past the list stay.
void apply_saved_channel_names(ChannelNames& names, const std::vector<std::string>& saved);

void apply_loaded_project(ParamSetter& setter, const VarekSaveFile& file, PluginParams& params,
                          Guarded<PatternSet>& patterns, Guarded<Song>& song,
                          Guarded<PatternChain>& pattern_chain, Guarded<ChannelNames>& channel_names);

}  // namespace varek
