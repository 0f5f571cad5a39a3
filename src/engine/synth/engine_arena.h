#pragma once
// The memory a live engine's audio thread writes, carved from one arena
// (dsp/line_arena.h) instead of a mapping or an allocation each: the
// engine's event and note queues and every line of its eight voices (each
// delay line, reverb tank and comb line any setting can reach:
// engine/voice/voice_memory.h). Activation backs the arena in a few kernel
// calls, huge pages where the kernel offers them, so the audio thread never
// waits for the kernel to back a page and the host's main thread pays
// little for it. A rate that needs no more than the lines already hold
// keeps everything where it is; a rate that needs more moves it all into
// one new arena sized for it (what the queues and lines hold carried over)
// and lets the old one go in one unmap, as closing the instance does.

#include <cstddef>
#include <span>
#include <vector>

#include "dsp/line_arena.h"
#include "engine/voice/voice.h"
#include "util/fixed_capacity_list.h"

namespace varek {

class EngineArena {
public:
    // Main thread (the engine's construction), before adopt: `list` takes
    // room for `capacity` entries from the arena from here on. The list
    // must stay where it is while the arena lives.
    template <class T>
    void keep_list(FixedCapacityList<T>& list, std::size_t capacity) {
        lists_.push_back({&list, capacity * sizeof(T), [](void* kept, void* storage, std::size_t bytes) {
                              static_cast<FixedCapacityList<T>*>(kept)->place(static_cast<T*>(storage),
                                                                              bytes / sizeof(T));
                          }});
    }

    // Main thread (the engine's construction): every line of `voices`
    // becomes an arena line, the voices take the memories of `memory`, and
    // they and the kept lists get their places in an arena that is not
    // backed yet (the first activation backs it). Throws std::bad_alloc
    // when the address space runs out.
    void adopt(std::span<Voice> voices, VoiceMemorySet memory);

    // Activation thread, never while the engine renders, before the voices
    // take `rate`: backed memory for every line at that rate, so that what
    // can fail comes before anything changes. Where every line fits its
    // place the arena itself is backed (if it is not yet); otherwise a new
    // arena sized for the rate is made and backed, for back() to move
    // everything into. False, the voices and the arena as they were, when
    // the kernel has no memory for it. At the voices' own rate with the
    // arena backed it allocates nothing and asks the kernel nothing (so it
    // may run on the audio thread, after a state restore at the same rate).
    bool make_room(std::span<Voice> voices, float rate);

    // Activation thread, never while the engine renders (after the voices'
    // set_sample_rate): lines sized beyond their places get new ones (the
    // room make_room made, or a new arena), and the arena is backed. False
    // when the kernel has no memory for it (only where no room was made
    // first): the lines then wait for their places (the engine must not
    // render) and the next call tries again. With nothing to place and the
    // arena backed, it allocates nothing and asks the kernel nothing.
    bool back(std::span<Voice> voices);

    const LineArena& arena() const { return arena_; }

private:
    struct KeptList {
        void* list;
        std::size_t bytes;
        void (*place)(void* list, void* storage, std::size_t bytes);
    };

    // The bytes an arena needs for the kept lists, and with them for the
    // voices' lines as they are sized now.
    std::size_t list_bytes() const;
    std::size_t bytes_for_lines(std::span<Voice> voices) const;
    // The arena backed where every line sits now (nothing asked of the
    // kernel once it is).
    bool back_in_place(std::span<Voice> voices);
    // Everything in a new arena, backed or not.
    bool place_all(std::span<Voice> voices, bool backed);
    // Everything in `fresh`, which has room for it.
    void place_in(std::span<Voice> voices, LineArena fresh, bool backed);

    std::vector<KeptList> lists_;
    VoiceMemorySet memory_ = NO_VOICE_MEMORY;
    LineArena arena_;
    LineArena room_;  // made and backed by make_room for the next back()
};

}  // namespace varek
