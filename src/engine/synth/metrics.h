#pragma once
// Per-channel drum analysis for the drawing page, written by the audio thread
// at every trigger and at the end of every block, read by the drawing
// server every 16 ms. One record per plug-in instance, shared by reference
// count between the engine (the only writer) and the server (readers).
//
// There is no lock: every field is one lock-free atomic word, stored and
// loaded one at a time. A reader may see values of two consecutive blocks
// mixed in one frame; the page accepts that. The audio thread never waits.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace varek {

inline constexpr std::size_t KALIDRAW_CHANNELS = 8;
inline constexpr std::size_t KALIDRAW_BANDS = 4;
inline constexpr std::uint16_t KALIDRAW_PROTOCOL_VERSION = 1;

struct ChannelMetrics {
    float peak = 0.f;
    float rms = 0.f;
    std::uint32_t trigger_count = 0;
    float last_velocity = 0.f;
    float spectral_centroid = 0.f;
    float spectral_flux = 0.f;
    float envelope_phase = 0.f;
    std::array<float, KALIDRAW_BANDS> band_energy{};

    bool operator==(const ChannelMetrics&) const = default;
};

// A plain copy of the published fields, in wire order.
struct MetricsFrame {
    std::uint16_t protocol_version = KALIDRAW_PROTOCOL_VERSION;
    std::uint32_t sequence = 0;
    bool playing = false;
    float bpm = 0.f;
    std::uint64_t pattern = 0;
    std::uint64_t step = 0;
    std::array<ChannelMetrics, KALIDRAW_CHANNELS> channels{};

    bool operator==(const MetricsFrame&) const = default;
};

using ChannelValues = std::array<float, KALIDRAW_CHANNELS>;

class KalidrawMetrics {
public:
    KalidrawMetrics() = default;
    KalidrawMetrics(const KalidrawMetrics&) = delete;
    KalidrawMetrics& operator=(const KalidrawMetrics&) = delete;

    // Audio thread, once after the last sample of every processed block.
    // `peaks[c]` is the largest absolute left or right sample of channel c's
    // own voice output over the block, `rms[c]` the root mean square of
    // (left + right) / 2 over the block (divided by 1 for an empty block),
    // both before mute and solo. No allocation, no lock, no system call.
    void update_block(bool playing, float bpm, std::uint64_t pattern, std::uint64_t step,
                      const ChannelValues& peaks, const ChannelValues& rms);

    // Audio thread, when channel `channel` (0..7) is triggered, before the
    // voice starts. Channels above 7 are ignored.
    void record_trigger(std::size_t channel, float velocity);

    // Any thread: copies every published field without a lock.
    MetricsFrame to_frame() const;

private:
    template <typename T>
    using PerChannel = std::array<std::atomic<T>, KALIDRAW_CHANNELS>;

    PerChannel<float> peak_{};
    PerChannel<float> rms_{};
    PerChannel<std::uint32_t> trigger_count_{};
    PerChannel<float> last_velocity_{};
    PerChannel<float> spectral_centroid_{};
    PerChannel<float> spectral_flux_{};
    PerChannel<float> envelope_phase_{};
    std::array<std::array<std::atomic<float>, KALIDRAW_BANDS>, KALIDRAW_CHANNELS> band_energy_{};
    // Internal state of the analysis, not published.
    PerChannel<float> prev_rms_{};
    PerChannel<float> envelope_{};
    std::atomic<std::uint64_t> pattern_{0};
    std::atomic<std::uint64_t> step_{0};
    std::atomic<std::uint32_t> sequence_{0};
    std::atomic<float> bpm_{0.f};
    std::atomic<bool> playing_{false};

    static_assert(std::atomic<float>::is_always_lock_free);
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};

}  // namespace varek
