#pragma once
// Owns the threads of the generation and connection-test jobs. A job is not
// stopped when the window closes; only when the owner (the editor state) goes
// away are running requests cancelled and every thread joined, so no job
// outlives the plug-in's code.

#include "soundgen/generation_job.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace varek {

class SoundGenerationWorkers {
public:
    SoundGenerationWorkers() = default;
    SoundGenerationWorkers(const SoundGenerationWorkers&) = delete;
    SoundGenerationWorkers& operator=(const SoundGenerationWorkers&) = delete;
    // Thread that releases the editor state. Cancels running requests and
    // joins every job thread.
    ~SoundGenerationWorkers();

    // GUI thread. Starts run_sound_generation on a new thread. When no thread
    // can be started the job's failure is sent at once instead.
    void start_generation(GenerationJob job);

    // GUI thread. Starts run_connection_test on a new thread (same fallback).
    void start_connection_test(ElevenLabsSettings settings, std::shared_ptr<WorkerResultQueue> results);

    // Used for every request the jobs send; tests shorten them.
    HttpTimeouts timeouts;

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void start(std::function<void()> body, const std::shared_ptr<WorkerResultQueue>& results);
    void join_finished();

    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<Running> running_;
};

}  // namespace varek
