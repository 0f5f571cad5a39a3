/*
 * Reads drum-patch texts that are not JSON into a ParsedPatch, with no state kept between calls.
 * The text is first made valid UTF-8 and split into trimmed non-empty lines. The MicroTonic
 * reading runs first and stores each pair through the MicroTonic value rules. Only when it stores
 * nothing does the loose reading run on the same text, storing pairs through the plain value rules
 * and leaving `is_microtonic` unset.
 */
#include "patch/import/drum_patch_import.h"

#include "patch/import/import_text.h"
#include "patch/import/patch_value.h"

namespace varek {

namespace {

constexpr std::string_view HEADER_PREFIXES[] = {"MicroTonic", "Microtonic"};
constexpr std::string_view DRUM_PATCH_MARKERS[] = {"MicroTonicDrumPatchV3", "MicrotonicDrumPatchV3"};

// True when either spelling appears anywhere in the text, not only on a line of its own.
bool holds_drum_patch_marker(std::string_view text) {
    for (const std::string_view marker : DRUM_PATCH_MARKERS) {
        if (text.find(marker) != std::string_view::npos) return true;
    }
    return false;
}

bool is_header_line(std::string_view line) {
    for (const std::string_view prefix : HEADER_PREFIXES) {
        if (line.starts_with(prefix)) return true;
    }
    return false;
}

// Loose lists: "key: value" (or "key = value") with double quotes, trailing
// commas and // comments, such as a hand-edited list or a broken JSON text.
ParsedPatch parse_loose_drum_patch(std::string_view text) {
    ParsedPatch patch;
    for_each_import_line(text, [&](std::string_view line) {
        std::size_t separator = line.find('=');
        // An "=" wins over a ":" even when the colon comes first, so `a: b=c` reads key `a: b` and
        // value `c`.
        if (separator == std::string_view::npos) separator = line.find(':');
        if (separator == std::string_view::npos) return;
        const std::string_view key = strip_double_quotes(trim_import_text(line.substr(0, separator)));
        std::string_view value = line.substr(separator + 1);
        // Everything from the first "/" on is dropped, so a // comment goes, and a value such as
        // `1/4` reads as `1`.
        value = value.substr(0, value.find('/'));
        value = trim_trailing_commas(strip_double_quotes(trim_import_text(value)));
        store_patch_value(patch, key, value);
    });
    return patch;
}

}  // namespace

std::optional<ParsedPatch> parse_microtonic_drum_patch(std::string_view text) {
    std::string storage;
    text = valid_import_text(text, storage);
    const bool colon_lines = holds_drum_patch_marker(text);
    ParsedPatch patch;
    for_each_import_line(text, [&](std::string_view line) {
        // Lines are never empty here, because for_each_import_line skips empty ones, so front()
        // has a character to read.
        if (is_header_line(line) || line.front() == '}') return;
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            store_microtonic_patch_value(patch, trim_import_text(line.substr(0, equals)),
                                         trim_import_text(line.substr(equals + 1)));
            return;
        }
        // Without the marker, a line with no "=" adds nothing, even when it holds a colon.
        const std::size_t colon = colon_lines ? line.find(':') : std::string_view::npos;
        if (colon == std::string_view::npos) return;
        store_microtonic_patch_value(patch, unquote(trim_import_text(line.substr(0, colon))),
                                     unquote(trim_import_text(line.substr(colon + 1))));
    });
    // No stored entry gives nothing, so import_drum_patch_text falls back to the loose reading.
    if (patch.params.empty() && patch.enums.empty()) return std::nullopt;
    patch.is_microtonic = true;
    return patch;
}

ParsedPatch import_drum_patch_text(std::string_view text) {
    std::string storage;
    text = valid_import_text(text, storage);
    if (auto patch = parse_microtonic_drum_patch(text)) return std::move(*patch);
    return parse_loose_drum_patch(text);
}

}  // namespace varek
