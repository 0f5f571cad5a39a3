/*
 * Maps request paths to web files. It finds a content type from a name's extension, checks a
 * relative path's component names, and turns them into a path under the dist folder or a key into
 * the embedded files. It also builds the answer for an embedded asset. The embedded files are
 * built once into a directory tree whose entries carry their full slash-separated paths, and
 * lookups compare those full paths. Both the disk path and the embedded key pass through
 * relative_path_names, which refuses roots, drive prefixes, a leading dot and parent components.
 */
#include "kalidraw/server/web_files.h"

#include <array>
#include <utility>

namespace varek {
namespace {

constexpr std::string_view OCTET_STREAM = "application/octet-stream";

// The lookup matches the exact, case-sensitive extension, and anything not listed is served as
// OCTET_STREAM.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> CONTENT_TYPES{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json; charset=utf-8"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"svg", "image/svg+xml"},
    {"webp", "image/webp"},
    {"wasm", "application/wasm"},
}};

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// The last non-empty component of a path split at either separator.
std::string_view last_component(std::string_view path) {
    while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    // Trailing separators were stripped first, so "a/b/" yields "b" rather than an empty name.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::vector<std::string_view> split_components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs one past the end so the last component is pushed. Empty parts are kept, so
    // "/a//b" gives "", "a", "", "b".
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || is_separator(path[i])) {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Directories are matched by their full path, such as "assets/js", and not by their last name. A
// missing one is appended and returned.
EmbeddedEntry* child_directory(EmbeddedEntry& parent, const std::string& path) {
    for (auto& child : parent.children) {
        if (child.is_directory && child.path == path) return &child;
    }
    EmbeddedEntry directory;
    directory.path = path;
    directory.is_directory = true;
    parent.children.push_back(std::move(directory));
    return &parent.children.back();
}

}  // namespace

EmbeddedEntry build_embedded_tree(std::span<const EmbeddedFile> files) {
    EmbeddedEntry root;
    root.is_directory = true;
    for (const EmbeddedFile& file : files) {
        EmbeddedEntry* directory = &root;
        std::size_t from = 0;
        // Each slash closes one more directory level, so "assets/js/app.js" walks from the root to
        // "assets" to "assets/js". The file entry keeps the whole path.
        for (auto slash = file.path.find('/'); slash != std::string_view::npos;
             slash = file.path.find('/', from)) {
            directory = child_directory(*directory, std::string(file.path.substr(0, slash)));
            from = slash + 1;
        }
        EmbeddedEntry entry;
        entry.path = std::string(file.path);
        entry.bytes = file.bytes;
        directory->children.push_back(std::move(entry));
    }
    return root;
}

const EmbeddedEntry& embedded_web_root() {
    // Built on the first call; a function-local static is initialized once even when the first
    // calls come from several threads at once.
    static const EmbeddedEntry root = build_embedded_tree(embedded_web_file_list());
    return root;
}

std::optional<std::string_view> path_extension(std::string_view path) {
    const std::string_view name = last_component(path);
    // ".." holds a dot but is a parent component, not a name with an extension.
    if (name == "..") return std::nullopt;
    const auto dot = name.rfind('.');
    // A dot at the start marks a hidden name such as ".env", not an extension. "a.tar.gz" yields
    // "gz", and "a." yields an empty extension that matches no known type.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

std::string_view content_type_for(std::string_view path) {
    const auto extension = path_extension(path);
    if (!extension) return OCTET_STREAM;
    for (const auto& [known, type] : CONTENT_TYPES) {
        if (*extension == known) return type;
    }
    return OCTET_STREAM;
}

std::optional<std::vector<std::string>> relative_path_names(std::string_view relative) {
    // Only a leading backslash counts as a root here. A leading slash makes an empty first part
    // that is skipped, so "/a" gives ["a"].
    if (!relative.empty() && relative.front() == '\\') return std::nullopt;  // a root
    if (relative.size() >= 2 && is_ascii_letter(relative[0]) && relative[1] == ':') {
        return std::nullopt;  // a drive prefix
    }
    std::vector<std::string> names;
    bool first = true;
    for (const std::string_view part : split_components(relative)) {
        // A leading "." is refused, while later "." parts and the empty parts from doubled
        // separators are dropped, so "a/./b" gives ["a","b"].
        if (first && part == ".") return std::nullopt;
        first = false;
        if (part.empty() || part == ".") continue;
        // Any parent component refuses the whole path, so the result can never climb out of its
        // folder.
        if (part == "..") return std::nullopt;
        if (part.find('\0') != std::string_view::npos) return std::nullopt;
        names.emplace_back(part);
    }
    return names;
}

std::optional<std::filesystem::path> dist_file_path(const std::filesystem::path& dist,
                                                    std::string_view relative) {
    if (relative.empty()) return dist / "index.html";
    const auto names = relative_path_names(relative);
    if (!names) return std::nullopt;
    std::filesystem::path joined = dist;
    for (const std::string& name : *names) {
        // Each name is one ordinary component: no separator, no dot entries.
        const std::filesystem::path component(name);
        // The platform's own path rules act as a second check: a name it reads as rooted, or as
        // more than one component, is refused.
        if (component.has_root_path() || component.filename() != component) return std::nullopt;
        joined /= component;
    }
    return joined;
}

std::optional<std::string> sanitize_asset_key(std::string_view relative) {
    // Like dist_file_path, an empty path means the index page. Names are joined with '/', so "a\b"
    // and "a//b" both become "a/b".
    if (relative.empty()) return std::string("index.html");
    const auto names = relative_path_names(relative);
    if (!names) return std::nullopt;
    std::string key;
    for (const std::string& name : *names) {
        if (!key.empty()) key += '/';
        key += name;
    }
    return key;
}

// A depth-first search. Nested entries already hold their full path, so the key is compared as it
// is at every level.
const EmbeddedEntry* find_embedded_entry(const EmbeddedEntry& directory, std::string_view key) {
    for (const EmbeddedEntry& entry : directory.children) {
        if (entry.path == key) return &entry;
        if (entry.is_directory) {
            if (const EmbeddedEntry* found = find_embedded_entry(entry, key)) return found;
        }
    }
    return nullptr;
}

std::optional<HttpAnswer> embedded_asset_response(const EmbeddedEntry& root, std::string_view key) {
    // The assets directory itself is not an asset.
    if (key == "assets") return std::nullopt;
    const EmbeddedEntry* found = nullptr;
    // Only the root's "assets" tree is searched, so keys outside it find nothing unless they are
    // "index.html".
    for (const EmbeddedEntry& entry : root.children) {
        if (entry.is_directory && entry.path == "assets") {
            found = find_embedded_entry(entry, key);
            break;
        }
    }
    // The root's index.html is the fallback when the assets tree has nothing under that key.
    if (found == nullptr && key == "index.html") {
        for (const EmbeddedEntry& entry : root.children) {
            if (entry.path == "index.html") found = &entry;
        }
    }
    // A key that names a directory gets no answer.
    if (found == nullptr || found->is_directory) return std::nullopt;
    HttpAnswer answer;
    answer.status = 200;
    // The type comes from the key's extension, and the body is a copy of the embedded bytes.
    answer.content_type = std::string(content_type_for(key));
    answer.body.assign(found->bytes.begin(), found->bytes.end());
    return answer;
}

}  // namespace varek
