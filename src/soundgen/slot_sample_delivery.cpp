/*
 * Puts samples into slots in a fixed order. share_sample builds the overview and the shared buffer
 * once. deliver_shared_sample then holds one process-wide lock while it checks the frame budget,
 * writes the overview and held sample, stores the path, bumps the delivery count and enqueues the
 * engine command. empty_sample_slot takes the same lock and the same lane, so emptying stays in
 * order with loads. Each engine queue gets one lasting producer token, kept in a process-wide list
 * that is pruned on every lookup.
 */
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

// Function-local static: it is built on first use and shared by every caller in the process, so
// deliveries from all of them go one at a time.
DeliveryLanes& delivery_lanes() {
    static DeliveryLanes lanes;
    return lanes;
}

// Under the lanes' lock. The lane of `queue`, made on first use; lanes
// whose instance has gone (only the lane still holds the queue) go first.
DeliveryLane& lane_of(std::vector<DeliveryLane>& lanes, const std::shared_ptr<AudioCommandQueue>& queue) {
    // Pruning runs on every lookup, so an entry lasts until the next delivery after its queue's
    // last outside owner lets go.
    std::erase_if(lanes, [&](const DeliveryLane& lane) { return lane.queue.use_count() == 1; });
    auto it =
        std::find_if(lanes.begin(), lanes.end(), [&](const DeliveryLane& l) { return l.queue == queue; });
    if (it != lanes.end()) return *it;
    // A token is made only for a queue not seen before. Later deliveries reuse it, so their
    // commands keep their order.
    auto token = std::make_unique<moodycamel::ProducerToken>(*queue);
    return lanes.emplace_back(DeliveryLane{queue, std::move(token)});
}

}  // namespace

Result<MonoAudio> reject_empty_sample(Result<MonoAudio> decoded) {
    // Only a success with no samples becomes a failure. A failure passes through with its own
    // text.
    if (decoded.ok() && decoded->samples.empty())
        return Result<MonoAudio>::failure(std::string(EMPTY_SAMPLE_TEXT));
    return decoded;
}

SharedSample share_sample(MonoAudio audio) {
    SharedSample sample;
    // Built before the samples are moved out of audio, because it reads them.
    sample.overview = build_sample_overview(audio.samples);
    sample.sample_rate = audio.sample_rate;
    sample.samples = std::make_shared<const SampleData>(std::move(audio.samples));
    return sample;
}

namespace {

// Under the store's lock. Frames the slots outside `left_out` hold, each
// sample once, and whether `sample` is among them.
std::size_t held_frames_locked(const SampleOverviewStore& store, std::bitset<SAMPLE_SLOT_COUNT> left_out,
                               const std::shared_ptr<const SampleData>& sample, bool& sample_held) {
    std::size_t total = 0;
    sample_held = false;
    const auto same = [](const std::weak_ptr<const SampleData>& a, const std::weak_ptr<const SampleData>& b) {
        // Equal when both point to one control block. This stays comparable after the sample has
        // expired, so slots are matched by the allocation they share.
        return !a.owner_before(b) && !b.owner_before(a);
    };
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot) {
        const HeldSample& held = store.held[slot];
        if (left_out.test(slot) || held.frames == 0) continue;
        if (sample && same(held.samples, sample)) sample_held = true;
        bool counted = false;
        // A sample is counted only at its first slot that is not left out. Example: one 1000-frame
        // sample in slots 0 and 3 adds 1000, not 2000.
        for (std::size_t before = 0; before < slot && !counted; ++before)
            counted = !left_out.test(before) && same(store.held[before].samples, held.samples);
        if (!counted) total += held.frames;
    }
    return total;
}

}  // namespace

std::size_t sample_frames_room(SampleOverviewStore& store, std::bitset<SAMPLE_SLOT_COUNT> replaced) {
    std::lock_guard lock(store.mutex);
    bool unused = false;
    const std::size_t held = held_frames_locked(store, replaced, nullptr, unused);
    // Example: a limit of 1000 with others holding 1200 gives 0, so the unsigned subtraction never
    // wraps.
    return held < store.held_limit ? store.held_limit - held : 0;
}

bool deliver_slot_sample(const SlotSampleTargets& targets, std::size_t channel, std::size_t noise_layer,
                         MonoAudio audio, const std::optional<std::string>& path) {
    return deliver_shared_sample(targets, channel, noise_layer, share_sample(std::move(audio)), path);
}

bool deliver_shared_sample(const SlotSampleTargets& targets, std::size_t channel, std::size_t noise_layer,
                           const SharedSample& sample, const std::optional<std::string>& path) {
    const std::size_t slot = sample_slot_index(channel, noise_layer);
    const bool in_range = slot < SAMPLE_SLOT_COUNT;
    DeliveryLanes& lanes = delivery_lanes();
    // Taken before the store's lock and held across all three steps, so no other delivery or
    // emptying can come in between.
    std::lock_guard delivery(lanes.mutex);
    if (targets.overviews && in_range) {
        std::lock_guard lock(targets.overviews->mutex);
        std::bitset<SAMPLE_SLOT_COUNT> this_slot;
        this_slot.set(slot);
        bool shared = false;
        const std::size_t others = held_frames_locked(*targets.overviews, this_slot, sample.samples, shared);
        const std::size_t frames = sample.samples ? sample.samples->size() : 0;
        // The slot's own old sample is left out because it is being replaced, and a sample some
        // other slot already holds adds nothing. Example: limit 1000, others 600, a new 500-frame
        // sample gives 1100, which is refused. Returning here leaves the path, the count and the
        // engine unchanged.
        if (others + (shared ? 0 : frames) > targets.overviews->held_limit) return false;
        targets.overviews->overviews[slot] = sample.overview;
        targets.overviews->held[slot] = HeldSample{sample.samples, frames};
    }
    if (targets.paths && path && in_range) {
        std::lock_guard lock(targets.paths->mutex);
        targets.paths->paths[slot] = to_valid_utf8(*path);
    }
    // Counted even for a slot out of range. It is released after the writes above, so a reader
    // that acquires the count sees them.
    if (targets.overviews) targets.overviews->deliveries.fetch_add(1, std::memory_order_release);
    if (targets.commands) {
        AudioCommand command;
        command.sample = sample.samples;
        command.channel = channel;
        command.slot = noise_layer;
        command.sample_rate = sample.sample_rate;
        command.record = false;
        // The lane is looked up under the lanes' lock, so only one thread at a time uses its
        // token.
        DeliveryLane& lane = lane_of(lanes.lanes, targets.commands);
        targets.commands->enqueue(*lane.token, std::move(command));
    }
    return true;
}

void empty_sample_slot(const SlotSampleTargets& targets, std::size_t channel, std::size_t noise_layer) {
    const std::size_t slot = sample_slot_index(channel, noise_layer);
    DeliveryLanes& lanes = delivery_lanes();
    std::lock_guard delivery(lanes.mutex);
    if (targets.overviews && slot < SAMPLE_SLOT_COUNT) {
        std::lock_guard lock(targets.overviews->mutex);
        // The held entry is cleared as well, so its frames stop counting toward held_limit.
        targets.overviews->overviews[slot].reset();
        targets.overviews->held[slot] = HeldSample{};
    }
    if (targets.overviews) targets.overviews->deliveries.fetch_add(1, std::memory_order_release);
    if (targets.commands) {
        AudioCommand command;
        command.channel = channel;
        command.slot = noise_layer;
        command.empty_slot = true;
        DeliveryLane& lane = lane_of(lanes.lanes, targets.commands);
        targets.commands->enqueue(*lane.token, std::move(command));
    }
}

}  // namespace varek
