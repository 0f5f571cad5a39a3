/*
 * Writes the song, the pattern chain and, when given, the channel names as one compact JSON object
 * for the host state's song field, and reads that object back into optional parts. Member names
 * come from one table indexed by an enum, so the writer's keys and the reader's member numbers
 * stay in step. The reader fills only the parts the text holds.
 */
#include "project/song_field.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/json/list_json.h"
#include "models/json/song_json.h"
#include "project/apply_loaded_project.h"
#include "project/save_file_json.h"

namespace varek {

namespace {

// The order must match SongFieldMember, because its values index this array on both write and
// read.
constexpr std::array<std::string_view, 3> SONG_FIELD_MEMBERS = {"pattern_chain", "song", "channel_names"};
enum SongFieldMember : int { PATTERN_CHAIN_MEMBER, SONG_MEMBER, CHANNEL_NAMES_MEMBER };

bool read_parts(JsonReader& r, SongFieldParts& out) {
    return r.read_map("a map", [&](JsonMap& map) {
        MemberSet members(SONG_FIELD_MEMBERS);
        return read_members(map, members, [&](int member) {
            switch (member) {
                case PATTERN_CHAIN_MEMBER:
                    return read_u64_list(r, out.pattern_chain.emplace());
                case SONG_MEMBER:
                    return read_song(r, out.song.emplace());
                default: {
                    std::vector<std::string> saved;
                    // The names are read in the song file's form, then laid over the defaults by
                    // apply_saved_channel_names.
                    if (!read_save_file_channel_names(r, saved)) return false;
                    apply_saved_channel_names(out.channel_names.emplace(), saved);
                    return true;
                }
            }
        });
    });
}

}  // namespace

std::string song_field_text(const Song& song, const PatternChain& chain, const ChannelNames* names) {
    std::string text;
    JsonWriter w(text, JsonStyle::Compact);
    w.begin_object();
    w.key(SONG_FIELD_MEMBERS[PATTERN_CHAIN_MEMBER]);
    write_u64_list(w, chain);
    w.key(SONG_FIELD_MEMBERS[SONG_MEMBER]);
    write_song(w, song);
    // Null names leave the member out, and a reader then leaves channel_names empty.
    if (names != nullptr) {
        w.key(SONG_FIELD_MEMBERS[CHANNEL_NAMES_MEMBER]);
        write_save_file_channel_names(w, names->names);
    }
    w.end_object();
    return text;
}

std::optional<SongFieldParts> read_song_field(const PersistedFields& fields) {
    const auto it = fields.find(SONG_FIELD);
    if (it == fields.end()) return std::nullopt;
    Result<SongFieldParts> parts = read_json_text<SongFieldParts>(it->second, read_parts);
    if (!parts) return std::nullopt;
    return std::move(*parts);
}

}  // namespace varek
