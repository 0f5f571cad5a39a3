#pragma once
// Handing a decoded sample to one of the 16 sample slots: its overview for
// the editor, its file path for the project, its audio for the engine. The
// sample row's load thread, the text-to-sound worker and the editor's own
// loads (undo, opening a song) all go through here, so that loads landing at
// the same time never leave a slot with one file's overview and another's
// sound.

#include <bitset>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/synth/audio_command.h"
#include "io/audio_decoding.h"
#include "params/sample_paths.h"
#include "soundgen/sample_overview.h"
#include "util/result.h"

namespace varek {

// The failure of a file that decodes to no samples at all: sending it would
// make the engine audition the channel instead of loading anything.
inline constexpr std::string_view EMPTY_SAMPLE_TEXT = "the file holds no audio";

// Where a slot's sample goes; a null handle skips that step.
struct SlotSampleTargets {
    std::shared_ptr<SampleOverviewStore> overviews;
    std::shared_ptr<SamplePaths> paths;
    std::shared_ptr<AudioCommandQueue> commands;
};

// Worker or GUI thread, never the audio thread. `decoded` unchanged, but an
// empty sample list becomes the failure EMPTY_SAMPLE_TEXT.
Result<MonoAudio> reject_empty_sample(Result<MonoAudio> decoded);

// A decoded sample ready for any number of slots: its samples shared, its
// overview built once.
struct SharedSample {
    std::shared_ptr<const SampleData> samples;
    float sample_rate = 0.f;
    SampleOverview overview{};
};

// Worker or GUI thread, never the audio thread.
SharedSample share_sample(MonoAudio audio);

// Worker or GUI thread, never the audio thread. The frames a sample for
// the slots in `replaced` may take: the store's held_limit less what the
// other slots hold (a shared sample once), 0 when they hold more.
std::size_t sample_frames_room(SampleOverviewStore& store, std::bitset<SAMPLE_SLOT_COUNT> replaced);

// Worker or GUI thread, never the audio thread. Slot 2 x channel + layer:
// stores the overview of `audio`, then `path` when given (kept as valid
// UTF-8), then sends the samples (moved, not copied) with the record flag
// off. Refused (false, nothing changes) when the samples the slots hold
// would pass the overviews' store's held_limit with this one; the store
// keeps that count, so without it nothing is refused. Deliveries run one at
// a time, each across its three steps, and all that go to one engine queue
// send through one producer of it (the queue keeps order only per
// producer): so of two loads into one slot, the one delivered last owns
// overview, path and sound together. The GUI reads the overviews under their
// own lock, which a delivery holds only for the one replacement. A closed
// engine side simply drops the message.
bool deliver_slot_sample(const SlotSampleTargets& targets, std::size_t channel, std::size_t noise_layer,
                         MonoAudio audio, const std::optional<std::string>& path);

// Worker or GUI thread, never the audio thread. The same with a sample that
// other slots may share.
bool deliver_shared_sample(const SlotSampleTargets& targets, std::size_t channel, std::size_t noise_layer,
                           const SharedSample& sample, const std::optional<std::string>& path);

// Worker or GUI thread, never the audio thread. Empties slot 2 x channel +
// layer, in order with the deliveries: its overview and held sample go and
// the engine lets the slot's sample go. The path stays (a later load of the
// file brings the sample back).
void empty_sample_slot(const SlotSampleTargets& targets, std::size_t channel, std::size_t noise_layer);

}  // namespace varek
