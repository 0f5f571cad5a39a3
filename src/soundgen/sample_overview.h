#pragma once
// The waveform overview of a sample slot: 256 peak values in 0..1 that the
// channel editor draws instead of the sample itself. Built once per loaded or
// generated sample (the load-sample thread, the sidebar's song open and the
// text-to-sound worker share this routine).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "engine/voice/sample_data.h"
#include "io/audio_decoding.h"
#include "params/sample_paths.h"

namespace varek {

inline constexpr std::size_t OVERVIEW_POINTS = 256;

using SampleOverview = std::array<float, OVERVIEW_POINTS>;

// The sample a slot was last given, for the instance's total.
struct HeldSample {
    std::weak_ptr<const SampleData> samples;  // which one: a shared one counts once
    std::size_t frames = 0;
};

// The overviews of the instance's 16 sample slots for the editor, and the
// samples behind them, shared with the threads that load samples. Each
// writer replaces one slot's entries under the lock.
struct SampleOverviewStore {
    std::mutex mutex;
    std::array<std::optional<SampleOverview>, SAMPLE_SLOT_COUNT> overviews;
    std::array<HeldSample, SAMPLE_SLOT_COUNT> held;
    // The most frames the slots hold together (tests lower it).
    std::size_t held_limit = MAX_HELD_SAMPLE_FRAMES;
    // Counts each delivery, after its overview and path are in place, so the
    // editor knows to draw them.
    std::atomic<std::uint64_t> deliveries{0};
};

// Any thread. max(n / 256, 1): the samples each overview point covers.
std::size_t overview_bucket_length(std::size_t sample_count);

// Any thread. Point i is the largest |x| over samples [i * b, min((i + 1) * b, n)),
// 0 past the end; NaN samples are passed over. Samples after 256 * b are not
// looked at.
SampleOverview bucket_peaks(std::span<const float> samples, std::size_t bucket_length);

// Any thread. Every point divided by the largest one (at least 1e-6), so a
// silent sample stays all zeros.
SampleOverview normalize_overview(const SampleOverview& peaks);

// Any thread. bucket_peaks with the bucket length above, then normalize_overview.
SampleOverview build_sample_overview(std::span<const float> samples);

}  // namespace varek
