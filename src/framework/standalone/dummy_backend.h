#pragma once
// The back-end without devices: once per period it hands the host a block of
// exactly the period size with silent input, throws the output away and
// sleeps until a period has passed since the block began. It cannot fail.
//
// Threads: built on the main thread; run on the host's audio thread.

#include <chrono>
#include <memory>

#include "framework/standalone/audio_backend.h"
#include "framework/standalone/layout_buffers.h"
#include "framework/standalone/standalone_config.h"
#include "framework/standalone/transport_clock.h"

namespace varek {

// The time the dummy back-end keeps; tests give one that only pretends.
class BackendClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~BackendClock() = default;
    virtual time_point now() = 0;
    virtual void sleep_until(time_point deadline) = 0;
};

// The steady clock and a real sleep.
BackendClock& system_backend_clock();

// The time one period lasts: period size / sample rate seconds.
std::chrono::nanoseconds period_duration(std::uint32_t period_size, float sample_rate);

class DummyBackend final : public AudioBackend {
public:
    DummyBackend(const StandaloneConfig& config, const AudioLayout& layout,
                 BackendClock& clock = system_backend_clock());

    float sample_rate() const override { return sample_rate_; }
    std::uint32_t max_block_size() const override { return period_size_; }
    void run(BlockProcessor& processor, const std::atomic<bool>& stop) override;

private:
    float sample_rate_;
    std::uint32_t period_size_;
    BackendClock& clock_;
    TransportClock transport_;
    LayoutBuffers buffers_;
    NoteEventList output_events_;
};

}  // namespace varek
