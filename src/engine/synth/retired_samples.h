#pragma once
// The road back for sample data the audio thread lets go of. Replacing a
// channel's sample hands the old data back (Voice::exchange_sample), and a
// command the engine drops still carries its data; the last reference to
// either must not die on the audio thread, where freeing it would be a heap
// call of unbounded length. The engine queues such handles here and a
// non-audio thread releases them.
//
// Who drains it: the plug-in's host wrappers call SynthEngine::collect_garbage
// on the host's main thread (the callback a CLAP host gives when the audio
// thread asks for one because something waits here; activation,
// deactivation, state calls and VST3 parameter calls), the editor from its
// frame timer; the engine's destructor drains what is left.
// The queue is sized for many loads between two drains; when it is full the
// engine holds the next sample load back until there is room again, so no
// handle is ever released on the audio thread.

#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

#include "engine/synth/audio_command.h"

namespace varek {

inline constexpr std::size_t RETIRED_SAMPLES_CAPACITY = 64;

class RetiredSamples {
public:
    // Any thread but the audio thread. Takes all its storage.
    explicit RetiredSamples(std::size_t capacity = RETIRED_SAMPLES_CAPACITY);
    RetiredSamples(const RetiredSamples&) = delete;
    RetiredSamples& operator=(const RetiredSamples&) = delete;
    ~RetiredSamples();

    // Audio thread. Whether one more handle fits.
    bool has_room() const { return queued_.load(std::memory_order_acquire) < capacity_; }

    // Audio thread. Queues `data` and empties the handle; a null handle is
    // ignored. Returns false, leaving the handle as it is, when the queue is
    // full: ask has_room first.
    bool retire(std::shared_ptr<const SampleData>& data);

    // Any thread. Whether a handle waits for collect().
    bool empty() const { return queued_.load(std::memory_order_acquire) == 0; }

    // Any thread but the audio thread. Releases every queued handle; returns
    // how many it released.
    std::size_t collect();

private:
    const std::size_t capacity_;
    moodycamel::ReaderWriterQueue<std::shared_ptr<const SampleData>> queue_;
    std::atomic<std::size_t> queued_{0};
    std::mutex collecting_;  // collectors may be several threads
};

}  // namespace varek
