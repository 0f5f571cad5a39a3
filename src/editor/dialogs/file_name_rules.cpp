/*
 * Derives save paths and proposed file names: the extension after the last dot, an extension added
 * or forced for MIDI, and 1-based names for channel patterns.
 */
#include "editor/dialogs/file_name_rules.h"

namespace varek {

std::optional<std::string_view> file_extension(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    // A dot at position 0 is a hidden file's leading dot, not an extension.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return file_name.substr(dot + 1);
}

std::filesystem::path with_extension_added(const std::filesystem::path& path, std::string_view extension) {
    // "a." has an empty extension, which still counts as having one, so "a." is kept as it is.
    if (file_extension(path.filename().native())) return path;
    std::filesystem::path added = path;
    added += ".";
    added += std::string(extension);
    return added;
}

std::filesystem::path with_midi_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const std::optional<std::string_view> extension = file_extension(name);
    if (extension == "mid" || extension == "midi") return path;
    // The stem drops the extension and its dot: "take.txt" gives stem 4 and "take.mid", "a." gives
    // "a.mid", and "take" gives "take.mid".
    const std::size_t stem = extension ? name.size() - extension->size() - 1 : name.size();
    return path.parent_path() / (name.substr(0, stem) + ".mid");
}

std::string channel_midi_file_name(std::size_t channel, std::size_t pattern) {
    // The 0-based indices are shown 1-based, so channel 0 of pattern 0 gives "varek_ch1_1.mid".
    return "varek_ch" + std::to_string(channel + 1) + "_" + std::to_string(pattern + 1) + ".mid";
}

}  // namespace varek
