#pragma once
// The project's 13 patterns (slots 0..11 and the fill pattern 12), their
// sharing between editor, host state and engine, and their hand-over to the
// audio thread.
//
// Who holds what:
//   SharedPatternSet   the one set of an instance, behind a mutex: editor,
//                      host state, project files, the engine's live recording.
//   PatternsDirty      raised at creation and by every host-state restore; the
//                      process entry then publishes the set and clears it.
//   PatternBufferInput the writing side of the pattern triple buffer, behind a
//                      mutex: plug-in object and editor state.
//   PatternBufferOutput the reading side: the engine, which takes the newest
//                      set at the start of a block.
// Lock order: the PatternSet lock before the triple buffer's input lock.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

#include "models/pattern.h"
#include "util/guarded.h"
#include "util/triple_buffer.h"

namespace varek {

inline constexpr std::size_t PATTERN_COUNT = 13;
inline constexpr std::size_t FILL_PATTERN_INDEX = 12;

struct PatternSet {
    std::array<Pattern, PATTERN_COUNT> patterns;

    bool operator==(const PatternSet&) const = default;
};

using SharedPatternSet = std::shared_ptr<Guarded<PatternSet>>;
using PatternsDirty = std::shared_ptr<std::atomic<bool>>;
using PatternBuffer = TripleBuffer<PatternSet>;
using PatternBufferInput = std::shared_ptr<Guarded<PatternBuffer::Input>>;
using PatternBufferOutput = PatternBuffer::Output;

struct PatternSetHandles {
    SharedPatternSet set;
    PatternsDirty dirty;
};

// Any thread. A new set of 13 default patterns and a dirty flag that is set.
PatternSetHandles default_pattern_set();

// Any thread (plug-in construction). The pattern triple buffer, every slot
// holding 13 default patterns.
std::pair<PatternBufferInput, PatternBufferOutput> make_pattern_buffer();

// Any thread (the audio thread too: no allocation). Exchanges the patterns
// of two sets one channel pattern at a time, so that no more than one channel
// pattern passes through the caller's stack: a whole set is about 49 KB, and
// the pages of a host's audio thread's stack that it never used would cost
// a page fault each.
void swap_patterns(std::array<Pattern, PATTERN_COUNT>& a, std::array<Pattern, PATTERN_COUNT>& b);

// GUI thread (pattern editor, song menu, project load), called while the
// caller holds the PatternSet lock and reads `patterns` under it. Copies the
// set into the buffer's back slot and publishes it for the engine's next
// block. An abandoned input lock publishes nothing and is not an error.
void publish_patterns(const PatternBufferInput& input, const PatternSet& patterns);

}  // namespace varek
