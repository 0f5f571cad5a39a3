#pragma once
// Loading a sample file into one of the 16 sample slots from the editor:
// the file is decoded, its overview goes to the editor's store for the
// channel panel and the audio goes to the engine. Used by undo and redo and
// by opening a song.
//
// Threads: GUI thread (it decodes there).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/editor_state.h"
#include "io/audio_decoding.h"
#include "util/result.h"

namespace varek {

// The decoder tests replace; load_audio_mono in the product.
using SampleFileDecoder = std::function<Result<MonoAudio>(const std::filesystem::path&)>;

// Slot k is channel k / 2, noise layer k mod 2. The overview is stored first,
// then the audio is queued (record flag off). False when the file does not
// decode, decodes to no samples, or would make the instance's samples pass
// MAX_HELD_SAMPLE_FRAMES: nothing changes then, the slot keeps its audio and
// overview.
bool load_sample_slot(EditorState& state, std::size_t slot, const std::string& path,
                      const SampleFileDecoder& decode);

}  // namespace varek
