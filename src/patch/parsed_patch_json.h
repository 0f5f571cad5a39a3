#pragma once
// JSON form of a channel patch: {"params": {key: number}, "enums": {key:
// text}, "is_microtonic": bool}, keys in sorted order, so that equal patches
// give equal text. Written alone as a drum-patch file and inside project
// files and undo snapshots.
//
// Readers take the members in any order and skip unknown ones; "params" and
// "enums" are required, "is_microtonic" is false when absent. The array form
// [params, enums, is_microtonic?] is read too. Every "params" value must be a
// JSON number (a null fails the read), so only finite values travel: a
// number beyond the f32 range reads as an infinity, which apply ignores and
// writing leaves out.

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "patch/parsed_patch.h"

namespace varek {

// Any thread. One patch object at the writer's position, in the writer's
// style. Entries of "params" that are not finite are left out.
void write_parsed_patch(JsonWriter& writer, const ParsedPatch& patch);

// Any thread. One patch, object or array form ("struct ParsedPatch"). A
// failed read leaves `out` as it was.
bool read_parsed_patch(JsonReader& reader, ParsedPatch& out);

// Any thread. The two maps: an object ("a map") of numbers ("f32") or of
// texts ("a string"); a key given twice keeps its later value.
bool read_patch_params(JsonReader& reader, decltype(ParsedPatch::params)& out);
bool read_patch_enums(JsonReader& reader, decltype(ParsedPatch::enums)& out);

}  // namespace varek
