/*
 * Drives the plug-in without audio hardware. A loop hands it one silent block per period, using
 * audio buffers, a transport and an event list that the back-end owns, and paces itself with a
 * replaceable clock. The system clock is one function-local static shared by every dummy back-end.
 */
#include "framework/standalone/dummy_backend.h"

#include <cmath>
#include <thread>

namespace varek {

namespace {

class SteadyBackendClock final : public BackendClock {
public:
    time_point now() override { return std::chrono::steady_clock::now(); }
    void sleep_until(time_point deadline) override { std::this_thread::sleep_until(deadline); }
};

// Notes the plug-in may send in one block of the dummy back-end, which
// drops them.
constexpr std::size_t DUMMY_OUTPUT_EVENTS = 4096;

}  // namespace

BackendClock& system_backend_clock() {
    static SteadyBackendClock clock;
    return clock;
}

std::chrono::nanoseconds period_duration(std::uint32_t period_size, float sample_rate) {
    // Example: 512 samples at 48000 Hz last 10666667 ns, rounded to the nearest nanosecond.
    return std::chrono::nanoseconds(std::llround(double(period_size) / double(sample_rate) * 1e9));
}

// The clock is held by reference, so it must outlive the back-end.
DummyBackend::DummyBackend(const StandaloneConfig& config, const AudioLayout& layout, BackendClock& clock)
    : sample_rate_(config.sample_rate),
      period_size_(config.period_size),
      clock_(clock),
      transport_(config, config.sample_rate),
      buffers_(layout, config.period_size, {}),
      output_events_(DUMMY_OUTPUT_EVENTS) {}

void DummyBackend::run(BlockProcessor& processor, const std::atomic<bool>& stop) {
    const auto period = period_duration(period_size_, sample_rate_);
    while (!stop.load(std::memory_order_acquire)) {
        const auto began = clock_.now();
        BackendBlock block;
        block.audio = buffers_.block(period_size_);
        block.transport = transport_.next_block(period_size_);
        block.output_events = &output_events_;
        processor.process_block(block);
        output_events_.clear();
        // The deadline counts from the block's start, so processing time is part of the period. A
        // block that overran leaves a deadline in the past, and the next block then starts without
        // waiting.
        clock_.sleep_until(began + period);
    }
}

}  // namespace varek
