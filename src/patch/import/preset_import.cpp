/*
 * Reads song preset text into a PresetImport. import_song_preset passes the text through
 * valid_import_text, then picks the MicroTonic block parser when either marker spelling appears
 * anywhere, and the line parser here otherwise. The line parser walks the lines once, keeping one
 * open channel and one patch builder. Header lines switch the channel, tempo and swing lines are
 * set aside, and every other key line goes to store_patch_value. The shared parse_list template
 * backs the two public comma-list readers.
 */
#include "patch/import/preset_import.h"

#include <utility>

#include "patch/import/import_text.h"
#include "patch/import/patch_value.h"
#include "util/ascii_case.h"

namespace varek {

namespace {

// MicroTonic's own files spell the marker with a lower-case "t".
constexpr std::string_view PRESET_MARKERS[] = {"MicroTonicPresetV3", "MicrotonicPresetV3"};

// A header's first number must fall in this range to open a channel; a header naming 0 or 9 leaves
// the open channel and its builder as they were.
constexpr std::uint64_t FIRST_CHANNEL = 1;
constexpr std::uint64_t LAST_CHANNEL = 8;

bool holds_preset_marker(std::string_view text) {
    for (const std::string_view marker : PRESET_MARKERS) {
        if (text.find(marker) != std::string_view::npos) return true;
    }
    return false;
}

// Lowers an ASCII copy and matches substrings, so "CHANNEL 3", "Patch 3:" and "channel3" all count
// as headers.
bool mentions_channel_or_patch(std::string_view line) {
    std::string lower(line);
    for (char& c : lower) c = ascii_lower(c);
    return lower.find("channel") != std::string::npos || lower.find("patch") != std::string::npos;
}

bool holds_entries(const ParsedPatch& patch) {
    return !patch.params.empty() || !patch.enums.empty();
}

// Loose "key = value" or "key: value" lines; a line that names a channel or
// a patch 1..8 starts that channel's patch.
PresetImport parse_line_preset(std::string_view text) {
    PresetImport result;
    ParsedPatch builder;
    std::optional<std::uint64_t> channel;
    for_each_import_line(text, [&](std::string_view line) {
        if (mentions_channel_or_patch(line)) {
            const auto n = read_import_unsigned(first_numeric_run(line));
            if (n && *n >= FIRST_CHANNEL && *n <= LAST_CHANNEL) {
                // Hands the finished builder to the previous channel and starts an empty one. A
                // later header naming the same channel replaces that patch instead of merging into
                // it.
                if (channel) result.patches.insert_or_assign(*channel, std::exchange(builder, ParsedPatch{}));
                channel = *n;
            }
        }
        // Header lines go on to be read as key lines too ("Channel: 2").
        std::size_t separator = line.find('=');
        // '=' is searched first, so "Time = 1:30" splits at '=' and keeps "1:30" as its value.
        if (separator == std::string_view::npos) separator = line.find(':');
        if (separator == std::string_view::npos) return;
        const std::string_view key = strip_double_quotes(trim_import_text(line.substr(0, separator)));
        const std::string_view value =
            trim_trailing_commas(strip_double_quotes(trim_import_text(line.substr(separator + 1))));
        if (key == "BPM" || key == "Tempo") {
            // An unreadable tempo gives 120, and each later BPM or Tempo line overrides the one
            // before.
            result.tempo = read_import_number(value).value_or(120.0f);
        } else if (key == "Swing") {
            result.swing = read_import_number(value).value_or(0.0f);
        } else {
            store_patch_value(builder, key, value);
        }
    });
    // Keys read before the first header stay in the builder, so they join the first channel named.
    // With no header at all they go to channel 1, and a text with no key lines gives no patch.
    if (channel) {
        result.patches.insert_or_assign(*channel, std::move(builder));
    } else if (holds_entries(builder)) {
        result.patches.insert_or_assign(FIRST_CHANNEL, std::move(builder));
    }
    return result;
}

template <class T, class Read>
std::vector<T> parse_list(std::string_view text, std::size_t limit, Read read) {
    std::vector<T> list;
    std::size_t start = 0;
    // Stops at `limit` entries, so a limit of 0 yields an empty list. The u8 reader turns "1, 300,
    // x" into {1, 0, 0}.
    while (list.size() < limit) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        list.push_back(read(trim_import_text(text.substr(start, end - start))));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return list;
}

}  // namespace

PresetImport import_song_preset(std::string_view text) {
    std::string storage;
    // `valid` may point into `storage`, so it is only used while this call's local stays alive.
    const std::string_view valid = valid_import_text(text, storage);
    return holds_preset_marker(valid) ? parse_microtonic_preset(valid) : parse_line_preset(valid);
}

std::vector<std::uint8_t> parse_u8_list(std::string_view text, std::size_t limit) {
    return parse_list<std::uint8_t>(text, limit, [](std::string_view piece) {
        const auto n = read_import_unsigned(piece);
        // A number above 255 reads as 0 rather than wrapping.
        return static_cast<std::uint8_t>(n && *n <= 255 ? *n : 0);
    });
}

std::vector<float> parse_f32_list(std::string_view text, std::size_t limit) {
    return parse_list<float>(text, limit,
                             [](std::string_view piece) { return read_import_number(piece).value_or(0.0f); });
}

}  // namespace varek
