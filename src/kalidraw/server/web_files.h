#pragma once
// The web files the server hands out: the tree built into the program, the
// content types by extension, and the mapping of request paths to dist files
// and embedded keys.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kalidraw/server/http_answer.h"

namespace varek {

// One file of the generated list: its path below the tree's root and its bytes.
struct EmbeddedFile {
    std::string_view path;
    std::span<const unsigned char> bytes;
};

// The files embedded at build time from src/kalidraw/web/dist, sorted by path.
std::span<const EmbeddedFile> embedded_web_file_list();
// The server's own status page, shown at / when no web application is built in.
std::string_view builtin_bridge_page();

struct EmbeddedEntry {
    std::string path;  // from the root, components joined by '/'
    bool is_directory = false;
    std::span<const unsigned char> bytes;  // files
    std::vector<EmbeddedEntry> children;   // directories, in stored order
};

// A directory tree (the root has an empty path) from a list of files. Any thread.
EmbeddedEntry build_embedded_tree(std::span<const EmbeddedFile> files);
// The tree of the embedded web files, built on first use. Any thread.
const EmbeddedEntry& embedded_web_root();

// The content type by the exact, case-sensitive extension of the last
// component; "application/octet-stream" for anything unknown. Any thread.
std::string_view content_type_for(std::string_view path);
// The extension of the last component, or nothing (a leading dot does not count).
std::optional<std::string_view> path_extension(std::string_view path);

// The ordinary names of a request's relative path, split at '/' and '\',
// or nothing when it starts with '\' or a drive prefix, starts with ".", or
// holds "..". Any thread.
std::optional<std::vector<std::string>> relative_path_names(std::string_view relative);
// `dist` joined with the names one checked component at a time; index.html
// for an empty path; nothing for an invalid path. Any thread.
std::optional<std::filesystem::path> dist_file_path(const std::filesystem::path& dist,
                                                    std::string_view relative);
// The embedded key ("assets/x.js"); index.html for an empty path. Any thread.
std::optional<std::string> sanitize_asset_key(std::string_view relative);

// Depth-first search of `directory` for the entry whose path equals `key`. Any thread.
const EmbeddedEntry* find_embedded_entry(const EmbeddedEntry& directory, std::string_view key);
// The answer for an embedded key: files of the assets directory, or the
// root's index.html. Any thread.
std::optional<HttpAnswer> embedded_asset_response(const EmbeddedEntry& root, std::string_view key);

}  // namespace varek
