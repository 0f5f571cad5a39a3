#pragma once
// Decoding the sample files that the 16 slots name and handing them to an
// engine through its command queue: the export's set-up does it for its own
// engine, and the plug-in after a host restores a state that names files.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/synth/audio_command.h"
#include "params/sample_paths.h"

namespace varek {

// A slot whose file could not be handed over.
struct SlotSampleFailure {
    std::size_t slot = 0;  // 2 x channel + noise layer
    std::string path;
    std::string error;     // the decoder's or the system's text
    bool missing = false;  // no file at the path
};

// Worker or main thread, never the audio thread. Copies the paths under
// their lock (released before any file is read), decodes every slot's file
// and queues it for the slot's channel and noise layer, record flag off; a
// file that several slots name is decoded once and its samples shared, and
// the distinct samples together stay within MAX_HELD_SAMPLE_FRAMES. A slot
// whose file is missing, does not decode or would pass that total is left
// as it is and reported; the paths themselves never change.
std::vector<SlotSampleFailure> queue_slot_samples(SamplePaths& samples, AudioCommandQueue& commands);

}  // namespace varek
