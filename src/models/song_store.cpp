/*
 * Creates the song triple buffer, and copies the song and pattern chain into its back slot to
 * publish them. It holds the buffer lock throughout and takes each store's lock in turn.
 */
#include "models/song_store.h"

namespace varek {

std::pair<SongBufferInput, SongBufferOutput> make_song_buffer() {
    auto [input, output] = SongBuffer::make(SongSnapshot{});
    return {std::make_shared<Guarded<SongBuffer::Input>>(std::move(input)), std::move(output)};
}

bool publish_song_snapshot(const SongBufferInput& input, const SongStore& song,
                           const PatternChainStore& chain, AbandonedStore abandoned) {
    auto buffer = input->lock();
    if (buffer.abandoned()) return false;
    const bool publish_empty = abandoned == AbandonedStore::PublishEmpty;
    // Plain copies into the back slot, reusing its storage.
    SongSnapshot& snapshot = buffer->input_buffer();
    {
        const auto lock = song->lock();
        if (lock.abandoned()) {
            if (!publish_empty) return false;
            snapshot.song = Song{};
        } else {
            snapshot.song = *lock;
        }
    }
    {
        const auto lock = chain->lock();
        if (lock.abandoned()) {
            // Returning here leaves the song copy in the unpublished back slot, for a later
            // publication to overwrite.
            if (!publish_empty) return false;
            snapshot.pattern_chain.clear();
        } else {
            snapshot.pattern_chain = *lock;
        }
    }
    buffer->publish();
    return true;
}

}  // namespace varek
