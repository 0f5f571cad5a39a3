#include "soundgen/slot_sample_delivery.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "util/utf8_text.h"

namespace varek {
namespace {

// The one producer of an engine queue that every delivery to it sends
// through. It holds a share of its queue, so the token never outlives it.
struct DeliveryLane {
    std::shared_ptr<AudioCommandQueue> queue;
    std::unique_ptr<moodycamel::ProducerToken> token;
};

struct DeliveryLanes {
    std::mutex mutex;
    std::vector<DeliveryLane> lanes;  // guarded by mutex
};

DeliveryLanes& delivery_lanes() {
    static DeliveryLanes lanes;
    return lanes;
}

// Under the lanes' lock. The lane of `queue`, made on first use; lanes
// whose instance has gone (only the lane still holds the queue) go first.
DeliveryLane& lane_of(std::vector<DeliveryLane>& lanes, const std::shared_ptr<AudioCommandQueue>& queue) {
    std::erase_if(lanes, [&](const DeliveryLane& lane) { return lane.queue.use_count() == 1; });
    auto it =
        std::find_if(lanes.begin(), lanes.end(), [&](const DeliveryLane& l) { return l.queue == queue; });
    if (it != lanes.end()) return *it;
    auto token = std::make_unique<moodycamel::ProducerToken>(*queue);
    return lanes.emplace_back(DeliveryLane{queue, std::move(token)});
}

}  // namespace

Result<MonoAudio> reject_empty_sample(Result<MonoAudio> decoded) {
    if (decoded.ok() && decoded->samples.empty())
        return Result<MonoAudio>::failure(std::string(EMPTY_SAMPLE_TEXT));
    return decoded;
}

void deliver_slot_sample(const SlotSampleTargets& targets, std::size_t channel, std::size_t noise_layer,
                         MonoAudio audio, const std::optional<std::string>& path) {
    const std::size_t slot = sample_slot_index(channel, noise_layer);
    const SampleOverview overview = build_sample_overview(audio.samples);
    DeliveryLanes& lanes = delivery_lanes();
    std::lock_guard delivery(lanes.mutex);
    if (targets.overviews) {
        std::lock_guard lock(targets.overviews->mutex);
        if (slot < targets.overviews->overviews.size()) targets.overviews->overviews[slot] = overview;
    }
    if (targets.paths && path) {
        std::lock_guard lock(targets.paths->mutex);
        if (slot < targets.paths->paths.size()) targets.paths->paths[slot] = to_valid_utf8(*path);
    }
    if (targets.overviews) targets.overviews->deliveries.fetch_add(1, std::memory_order_release);
    if (targets.commands) {
        AudioCommand command;
        command.sample = std::make_shared<const SampleData>(std::move(audio.samples));
        command.channel = channel;
        command.slot = noise_layer;
        command.sample_rate = audio.sample_rate;
        command.record = false;
        DeliveryLane& lane = lane_of(lanes.lanes, targets.commands);
        targets.commands->enqueue(*lane.token, std::move(command));
    }
}

}  // namespace varek
