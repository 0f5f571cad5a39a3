#pragma once
// JSON form of the song: an object with "patterns" (the chain), "automation"
// (one member per block, keyed by the position's decimal digits in ascending
// order), "has_automation" (8 flags) and "has_automation_blocks". A block is
// [[8 channel entries or null], global entry or null]; entries leave absent
// members out, so an entry with nothing present is {}.

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/song.h"

namespace varek {

// Any thread. The song object at the writer's position (the caller writes
// the member name). Present values that are not finite: a global value is
// written as null (it reads back absent); a parameter value is left out,
// since a null there would make the file unreadable.
void write_song(JsonWriter& writer, const Song& song);

// Any thread. A song in object or array form ("struct Song"). Chain entries,
// flags and positions are taken as they stand; nothing of a failed read is kept.
bool read_song(JsonReader& reader, Song& out);

// Any thread. One block value of "automation" ("a tuple of size 2").
bool read_automation_block(JsonReader& reader, AutomationBlock& out);

}  // namespace varek
