#pragma once
// The song with its automation, the pattern chain and the channel names as
// one field of the host's state, beside the tree's own fields
// (params/persisted_fields.h) and the slice markers:
//   "song"  compact JSON object {"pattern_chain":[...],"song":{...},
//           "channel_names":[...]}, each member written and read as the song
//           file writes and reads it (project/save_file_json.h)
// The key sorts after every field saved before it, so a state keeps the
// bytes it had and gains this field at its end. States saved before it was
// kept have none: they leave the song, the chain and the names as they are,
// as such a state always did.
//
// Threads: any but the audio thread (the texts allocate).

#include <optional>
#include <string>

#include "models/song.h"
#include "models/song_store.h"
#include "params/persisted_fields.h"
#include "project/project_stores.h"

namespace varek {

inline constexpr const char* SONG_FIELD = "song";

// What a state holds of the three; a part the field leaves out is empty.
struct SongFieldParts {
    std::optional<Song> song;
    std::optional<PatternChain> pattern_chain;
    std::optional<ChannelNames> channel_names;
};

// The field's text: the chain and the song, and the names when given.
std::string song_field_text(const Song& song, const PatternChain& chain, const ChannelNames* names);

// The parts `fields` hold. None when there is no such field or it does not
// read (not one object, a member not in the song file's form, anything after
// it): every store then stays as it was. Unknown members are skipped. The
// names are taken as the song file's are, over the channels' default names:
// entries past the 8th are dropped, an empty one gives its channel's default.
std::optional<SongFieldParts> read_song_field(const PersistedFields& fields);

}  // namespace varek
