#pragma once
// What the standalone host asks of an audio back-end (JACK, system audio,
// the silent dummy): the rate and largest block it will deliver, and a run
// on the host's audio thread that hands each block to the host's processor
// until the host raises its stop flag.

#include <atomic>
#include <cstdint>
#include <span>

#include "framework/note_event.h"
#include "framework/plugin_instance.h"
#include "framework/transport.h"

namespace varek {

// One block as a back-end delivers it.
struct BackendBlock {
    // The block's buffers for the selected layout; ports the back-end does
    // not serve are empty.
    HostAudio audio;
    Transport transport;
    // MIDI received for the block, in time order, timed within it.
    std::span<const NoteEvent> input_events;
    // The processor appends what the plug-in sends, timed within the block.
    NoteEventList* output_events = nullptr;
};

class BlockProcessor {
public:
    virtual ~BlockProcessor() = default;
    // Audio thread (or the back-end's own real-time thread). Never blocks.
    virtual void process_block(BackendBlock& block) = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Any thread. The rate the blocks come at and the most frames one block
    // holds: what the plug-in is initialised with.
    virtual float sample_rate() const = 0;
    virtual std::uint32_t max_block_size() const = 0;

    // The host's audio thread. Delivers blocks to `processor` until `stop`
    // is raised (the host notifies waiters on it), then releases the devices.
    virtual void run(BlockProcessor& processor, const std::atomic<bool>& stop) = 0;

    // Main thread, now and then while the audio runs: writes what the
    // real-time side could not log itself.
    virtual void report() {}
};

}  // namespace varek
