#pragma once
// The memories the voices of a live instance come to need (delay lines,
// reverb tanks, comb lines: engine/voice/voice_memory.h), allocated on a
// thread of the instance's own ("varek-memory") and released there too, so
// that the audio thread does neither.
//
// The audio thread asks with want() when a voice's record reaches a memory
// it lacks: a bit set in an atomic mask and a WakeSignal, so asking never
// blocks, allocates or locks. The thread wakes, builds a VoiceMemoryPack for
// the voice at the instance's rate and queues it in a lock-free queue; the
// audio thread takes it at its next block (take_ready), swaps its memory
// into the voice and gives the pack back (give_back): the pack, holding the
// voice's empty lines and whatever the voice did not take, is released on
// the thread. Until its pack lands a unit stays silent and unchanged.
//
// Memory is never taken from a voice: what a voice holds stays until the
// instance goes, so nothing can be cut from a sound still ringing.
//
// Whoever holds the instance's lock while no block runs (activation, a host
// state load) allocates straight into the voices and then tells the worker
// what they hold at which rate (restart); packs built before for another
// rate are never installed.
//
// The thread sleeps until asked; the destructor stops and joins it and
// releases every pack, taken or not.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <readerwriterqueue/readerwriterqueue.h>

#include "engine/synth/engine_shared.h"
#include "engine/voice/voice_memory.h"
#include "engine/voice/voice_memory_pack.h"
#include "util/wake_signal.h"

namespace varek {

// One pack on its way to a voice and back.
struct VoiceMemoryDelivery {
    std::size_t channel = 0;
    VoiceMemoryPack pack;
    // Raised by the audio thread when it is done with the pack.
    std::atomic<bool> given_back{false};

    VoiceMemoryDelivery(std::size_t channel, float sample_rate, VoiceMemorySet memory)
        : channel(channel), pack(sample_rate, memory) {}
};

using VoiceMemorySets = std::array<VoiceMemorySet, ENGINE_CHANNELS>;

class VoiceMemoryWorker {
public:
    // Main thread. Starts the thread, which sleeps until asked. Throws
    // std::system_error when it cannot be started.
    VoiceMemoryWorker();
    // Main thread. Stops and joins the thread; releases every pack.
    ~VoiceMemoryWorker();
    VoiceMemoryWorker(const VoiceMemoryWorker&) = delete;
    VoiceMemoryWorker& operator=(const VoiceMemoryWorker&) = delete;

    // Any thread, the audio thread included: no allocation, no lock, no
    // wait. Channel `channel`'s voice needs `memory`; what it already has or
    // has asked for is not built again.
    void want(std::size_t channel, VoiceMemorySet memory);

    // The audio thread (or the holder of the instance's lock while no block
    // runs): the next pack ready for a voice, or null. No allocation.
    VoiceMemoryDelivery* take_ready();
    // The same thread: done with a pack from take_ready; the worker releases
    // it. No allocation, no release.
    void give_back(VoiceMemoryDelivery* delivery);

    // The holder of the instance's lock while no block runs, after it
    // allocated straight into the voices: the voices now run at
    // `sample_rate` and hold `held`. Packs waiting for the audio thread are
    // given back unused; what was asked for and is not held is built again
    // at this rate.
    void restart(float sample_rate, const VoiceMemorySets& held);

    // Any thread. Everything asked for is built and on its way (or taken),
    // and no pack waits to be released (tests).
    bool idle() const;

private:
    void run();
    bool has_work() const;
    // Worker thread: releases the packs given back.
    void release_given_back();
    // Worker thread: builds and queues a pack for each voice that wants
    // what it was not sent.
    void build_wanted();

    std::array<std::atomic<VoiceMemorySet>, ENGINE_CHANNELS> wanted_{};
    // Held by the voices or sent to them at the current rate; changed under
    // mutex_, read anywhere.
    std::array<std::atomic<VoiceMemorySet>, ENGINE_CHANNELS> provided_{};
    std::atomic<std::uint64_t> given_back_count_{0};
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;              // the rate, its generation and provided_'s changes
    float sample_rate_ = 0.f;       // guarded by mutex_; 0: no rate yet, nothing is built
    std::uint64_t generation_ = 0;  // guarded by mutex_: counts restarts

    // Every pack not yet released, wherever it is: the worker thread's own.
    std::vector<std::unique_ptr<VoiceMemoryDelivery>> packs_;
    std::atomic<std::uint64_t> released_count_{0};  // written by the worker thread only
    // Worker to the voices, with the packs queued and taken so far.
    moodycamel::ReaderWriterQueue<VoiceMemoryDelivery*> ready_;
    std::atomic<std::uint64_t> ready_count_{0};
    std::uint64_t taken_count_ = 0;  // the taking thread's

    WakeSignal wake_;
    std::thread thread_;
};

}  // namespace varek
