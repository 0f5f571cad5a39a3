/*
 * Runs each job on its own thread and keeps the thread in a list together with a finished flag.
 * Each new start first joins the threads whose flag is set. Destruction sets the cancel flag that
 * every request shares through RequestControl, then joins all the threads.
 */
#include "soundgen/sound_generation_workers.h"

#include <system_error>

namespace varek {

SoundGenerationWorkers::~SoundGenerationWorkers() {
    cancel_->store(true);
    for (auto& job : running_) {
        job.thread.join();
    }
}

void SoundGenerationWorkers::start_generation(GenerationJob job) {
    // Overwrites whatever request control the caller set, so every job uses this owner's timeouts
    // and cancel flag.
    job.request = RequestControl{timeouts, cancel_};
    // Copied out first because job is moved into the lambda within the same call.
    auto results = job.results;
    start([job = std::move(job)]() mutable { run_sound_generation(std::move(job)); }, results);
}

void SoundGenerationWorkers::start_connection_test(ElevenLabsSettings settings,
                                                   std::shared_ptr<WorkerResultQueue> results) {
    RequestControl request{timeouts, cancel_};
    start([settings = std::move(settings), results,
           request]() mutable { run_connection_test(std::move(settings), results, std::move(request)); },
          results);
}

void SoundGenerationWorkers::start(std::function<void()> body,
                                   const std::shared_ptr<WorkerResultQueue>& results) {
    join_finished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([body = std::move(body), finished] {
            body();
            // Set with release after body returns, so join_finished's acquire load only joins a
            // thread that has finished.
            finished->store(true, std::memory_order_release);
        });
        running_.push_back({std::move(thread), finished});
    } catch (const std::system_error& e) {
        // Out of threads: the window must stay usable, so the job fails
        // through its own channel like any other failure.
        if (results) {
            results->enqueue(WorkerResult{false, std::string("Cannot start a worker thread: ") + e.what()});
        }
    }
}

void SoundGenerationWorkers::join_finished() {
    std::erase_if(running_, [](Running& job) {
        if (!job.finished->load(std::memory_order_acquire)) {
            return false;
        }
        job.thread.join();
        return true;
    });
}

}  // namespace varek
