#pragma once
// The sample row's "Load...": an open dialog for one audio file, then the
// file decoded into the channel's sample slot, all on a dialog worker
// thread ("varek-dialog", editor/dialogs/file_dialogs.h) so the editor goes
// on drawing. The result shows up on a later frame: the slot's overview, its
// path in the project and its sound in the engine, delivered together
// (soundgen/slot_sample_delivery.h). A cancelled dialog, or a file that
// does not decode to any samples, changes nothing and says nothing; a
// missing dialog program is the dialogs' notice, and so is a file refused:
// one whose name is not UTF-8 text (a saved song could not name it, so it
// would be lost on reopening) or that would make the instance's samples
// pass MAX_HELD_SAMPLE_FRAMES. Each click is a load of its own; of two into
// one slot the last to finish wins.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/dialogs/file_dialogs.h"
#include "editor/editor_state.h"
#include "editor/sample_slot_load.h"
#include "soundgen/slot_sample_delivery.h"

namespace varek {

// The dialog's one filter.
std::vector<DialogFilter> sample_open_filters();  // Audio: wav, mp3

struct SampleLoadJob {
    SlotSampleTargets targets;
    std::size_t channel = 0;      // 0..7
    std::size_t noise_layer = 0;  // 0 or 1: the channel's sample slot
    SampleFileDecoder decode = load_audio_mono;
};

// GUI thread. Starts the dialog on a worker and returns at once.
void load_sample_dialog(FileDialogs& dialogs, SampleLoadJob job);

// GUI thread. The "Load..." click for `channel`'s sample slot `noise_layer`:
// a load into the editor's overviews, the tree's sample paths and the
// engine, through the editor's dialogs.
void load_sample_click(EditorState& state, std::size_t channel, std::size_t noise_layer);

// Worker thread: what follows a chosen file. False when it is refused, does
// not decode or holds no samples; nothing is written or sent then. A
// refusal's reason goes to `refusal` when given.
bool load_chosen_sample(const SampleLoadJob& job, const std::filesystem::path& path,
                        std::string* refusal = nullptr);

}  // namespace varek
