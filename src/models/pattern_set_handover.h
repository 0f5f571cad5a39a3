#pragma once
// A restored pattern set's copy for the engine, built off the audio thread
// and handed to it whole: the audio thread moves it into the pattern triple
// buffer (allocating nothing) and hands back the set it displaced, which
// the next restore frees off the audio thread. Two atomic pointers, no lock.
//
// Threads: put on any thread (it frees nothing), withdraw on any but the
// audio thread; take and give_back on the audio thread only.

#include <atomic>
#include <memory>

#include "models/pattern_set.h"

namespace varek {

class PatternSetHandover {
public:
    PatternSetHandover() = default;
    ~PatternSetHandover();
    PatternSetHandover(const PatternSetHandover&) = delete;
    PatternSetHandover& operator=(const PatternSetHandover&) = delete;

    // Any thread; frees nothing, so the audio thread may call it too.
    // Offers `copy` to the audio thread. Hands back in `copy` the copy
    // offered before and not taken, and in `spent` the set the audio thread
    // gave back, for the caller to free where it may (each may be null).
    void put(std::unique_ptr<PatternSet>& copy, std::unique_ptr<PatternSet>& spent);

    // Any thread but the audio thread: the set changed another way, so a
    // copy still on offer is stale. Frees it, and the set given back.
    void withdraw();

    // Audio thread. The copy on offer, now the caller's, or null when none
    // is, or while the set given back last still waits to be freed.
    PatternSet* take();
    // Audio thread, after take(): the set (taken, or displaced by it) that
    // the audio thread is done with. A copy taken and not used goes back on
    // offer unless a newer one came meanwhile.
    void give_back(PatternSet* set, bool used);

private:
    std::atomic<PatternSet*> offered_{nullptr};
    std::atomic<PatternSet*> spent_{nullptr};
};

using SharedPatternSetHandover = std::shared_ptr<PatternSetHandover>;

}  // namespace varek
