#pragma once
// The editor-to-engine message: a decoded sample for one of a channel's two
// sample slots, the emptying of a slot, a mute or solo the user switched, or
// (with no sample data) an audition of the channel.
// Senders: the editor's sample loading, the file-dialog thread, the
// text-to-sound worker and the offline renderer's set-up. Only the engine
// receives it.

#include <concurrentqueue/concurrentqueue.h>

#include <cstdint>
#include <memory>

#include "engine/voice/sample_data.h"

namespace varek {

// Which of a channel's switches a command reports.
enum class ChannelSwitch : std::uint8_t { None, Mute, Solo };

struct AudioCommand {
    // Mono sample data, shared read-only; null or empty = an audition request.
    std::shared_ptr<const SampleData> sample;
    std::uint64_t channel = 0;  // 0..7 are meaningful
    std::uint64_t slot = 0;     // 0 = sample slot A (noise layer 1), any other value = slot B
    float sample_rate = 44100.f;
    bool record = false;  // for an audition: also record the hit as a step
    // The slot lets its sample go and holds none (a sample that a song or
    // state names and that did not load); `sample` is unused then.
    bool empty_slot = false;
    // The user switched the channel's mute or solo to `switched_on` (no
    // audition then; `sample` is unused): while a song plays with the record
    // switch on, the engine records it into the song at the song position,
    // as it records a moved parameter.
    ChannelSwitch switched = ChannelSwitch::None;
    bool switched_on = false;
};

// Unbounded, many senders, one receiver (the audio thread, which only ever
// calls try_dequeue). Senders hold the queue through a shared handle.
using AudioCommandQueue = moodycamel::ConcurrentQueue<AudioCommand>;

}  // namespace varek
