#pragma once
// The song's sharing between the editor, the engine's song worker and the
// audio thread.
//
// Who holds what:
//   SongStore          the one Song of an instance, behind a lock: the editor
//                      (timeline, automation canvas, project files) and the
//                      song worker, which applies the engine's recorded edits.
//   PatternChainStore  the pattern chain (pattern indices played one after
//                      the other in pattern mode), behind a lock: the editor
//                      and the song worker.
//   SongBufferInput    the writing side of the song triple buffer, behind a
//                      mutex: the editor and the song worker publish.
//   SongBufferOutput   the reading side: the engine, which takes the newest
//                      snapshot without locking.
// Lock order: the buffer input's lock first; inside it the song lock, then
// the chain lock, one after the other, never both at once.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "models/song.h"
#include "util/guarded.h"
#include "util/triple_buffer.h"

namespace varek {

using PatternChain = std::vector<std::uint64_t>;

// What the audio thread sees of the song: a whole copy of both.
struct SongSnapshot {
    Song song;
    PatternChain pattern_chain;

    bool operator==(const SongSnapshot&) const = default;
};

using SongStore = std::shared_ptr<Guarded<Song>>;
using PatternChainStore = std::shared_ptr<Guarded<PatternChain>>;
using SongBuffer = TripleBuffer<SongSnapshot>;
using SongBufferInput = std::shared_ptr<Guarded<SongBuffer::Input>>;
using SongBufferOutput = SongBuffer::Output;

// Any thread (plug-in construction). The song triple buffer, every slot
// holding an empty song and an empty chain.
std::pair<SongBufferInput, SongBufferOutput> make_song_buffer();

// What a publisher does with a song or chain whose lock a failed holder
// abandoned: the song worker publishes it empty, the editor publishes nothing
// and tries again on its next frame.
enum class AbandonedStore : bool { PublishEmpty, PublishNothing };

// GUI or song worker thread; the caller holds neither the song nor the chain
// lock. Copies the song and the chain into the buffer's back slot and
// publishes it for the engine. An abandoned buffer lock publishes nothing; an
// abandoned song or chain lock is handled as `abandoned` says. True when a
// snapshot was published.
bool publish_song_snapshot(const SongBufferInput& input, const SongStore& song,
                           const PatternChainStore& chain,
                           AbandonedStore abandoned = AbandonedStore::PublishEmpty);

}  // namespace varek
