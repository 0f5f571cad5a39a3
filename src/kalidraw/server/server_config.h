#pragma once
// The bridge's configuration, read once from the environment when the
// editor is built.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kalidraw/protocol/bridge_mode.h"

namespace varek {

struct ServerConfig {
    std::optional<std::string> dev_url;              // KALIDRAW_DEV_URL
    std::optional<std::filesystem::path> dist_path;  // KALIDRAW_DIST_PATH, served before the built-in files
    bool enabled = true;
    bool webview_allowed = true;

    // Reads KALIDRAW_DEV_URL, KALIDRAW_DIST_PATH, VAREK_KALIDRAW_DISABLE_EMBEDDED
    // and VAREK_KALIDRAW_DISABLE_WEBVIEW. A text variable counts only when it
    // is valid UTF-8 and not blank; it is kept untrimmed. Never fails. Any thread.
    static ServerConfig from_env();

    bool operator==(const ServerConfig&) const = default;
};

// True only when the variable is set to exactly "1", "true" or "TRUE". Any thread.
bool env_flag(const char* name);

// disabled, else dev_server with a development URL, else web_view when
// allowed, else browser. Any thread.
BridgeMode bridge_mode_for(const ServerConfig& config);

}  // namespace varek
