/*
 * Converts between a patch and drum-patch file text. Serializing writes the patch through a pretty
 * JSON writer. Reading parses one whole JSON patch. Loading tries that reading first and hands the
 * text to the importer only when it fails.
 */
#include "patch/drum_patch_file.h"

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "patch/import/drum_patch_import.h"
#include "patch/parsed_patch_json.h"

namespace varek {

std::string serialize_drum_patch(const ParsedPatch& patch) {
    std::string text;
    JsonWriter writer(text, JsonStyle::Pretty);
    write_parsed_patch(writer, patch);
    return text;
}

Result<ParsedPatch> read_drum_patch(std::string_view text) {
    return read_json_text<ParsedPatch>(text, read_parsed_patch);
}

DrumPatchLoad load_drum_patch_text(std::string_view text) {
    auto json = read_drum_patch(text);
    if (json) return {std::move(json).value(), DrumPatchLoad::Source::Json, {}};
    // The importer returns a patch for any text, so a load always yields one; the note keeps the
    // JSON reader's error.
    return {import_drum_patch_text(text), DrumPatchLoad::Source::TextImport,
            "not a drum-patch JSON text (" + json.error() + ")"};
}

}  // namespace varek
