#pragma once
// What "Open Song" does with the text of the file the user picked: a
// project file is applied whole (parameters, patterns, song, chain, names,
// slice markers, then every named sample handed to the instance's sample
// loader, which decodes it on its own thread; a slot the song leaves empty,
// or whose file does not load, holds no sample); any other text is read as a
// MicroTonic or loose key/value song preset.
//
// A file is refused, changing nothing, when it is binary, when it was meant
// as one of our JSON files but does not read as a project, or when the
// preset reading finds nothing in it at all: a stray text must not reset the
// tempo and swing of the song the user is working on.
//
// Threads: GUI thread; it never waits for a sample to decode.

#include <string_view>

#include "editor/editor_state.h"
#include "editor/sample_slot_load.h"
#include "framework/params/param_setter.h"
#include "project/save_file.h"
#include "util/result.h"

namespace varek {

enum class OpenedSongKind { Project, Preset };

// Applies `text` as above; the error says why a file was refused. A given
// `decode` decodes the samples instead of the loader's own decoder.
Result<OpenedSongKind> apply_opened_song(EditorState& state, ParamSetter& setter, std::string_view text,
                                         const SampleFileDecoder& decode = {});

// A read project file into the live state, in this order: apply_loaded_project;
// when the file has slice markers, the store takes its first 16 lists and,
// when any list holds a marker, every channel's slices in all 13 patterns
// are rebuilt from the markers of its first sample slot; the patterns
// published; `song_dirty` and `patterns_dirty` raised; the automation
// window closed; then the named
// samples handed to the sample loader, which delivers each as its decode
// lands (a file that does not decode leaves its slot's audio as it was, and
// is named in the loader's notice).
void apply_opened_project(EditorState& state, ParamSetter& setter, const VarekSaveFile& file,
                          const SampleFileDecoder& decode = {});

}  // namespace varek
