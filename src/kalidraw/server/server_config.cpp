/*
 * Reads the bridge's settings from environment variables and derives the bridge mode from them;
 * both functions read only their inputs, so their order doesn't matter.
 */
#include "kalidraw/server/server_config.h"

#include <cstdlib>

#include "util/utf8_text.h"

namespace varek {
namespace {

// The variable's text when it is set and valid UTF-8.
std::optional<std::string> env_text(const char* name) {
    const char* raw = std::getenv(name);
    if (raw == nullptr) return std::nullopt;
    // A variable whose bytes are not valid UTF-8 counts as unset.
    if (!is_valid_utf8(raw)) return std::nullopt;
    return std::string(raw);
}

// Set, valid UTF-8 and holding something other than white space.
std::optional<std::string> env_non_blank(const char* name) {
    auto text = env_text(name);
    // Trimming only tests for blankness; the text comes back untrimmed, so " a " stays " a ".
    if (!text || trim_unicode_space(*text).empty()) return std::nullopt;
    return text;
}

}  // namespace

bool env_flag(const char* name) {
    const auto text = env_text(name);
    // Other spellings, such as "True" or "yes", read as false.
    return text && (*text == "1" || *text == "true" || *text == "TRUE");
}

ServerConfig ServerConfig::from_env() {
    ServerConfig config;
    config.dev_url = env_non_blank("KALIDRAW_DEV_URL");
    if (auto dist = env_non_blank("KALIDRAW_DIST_PATH")) config.dist_path = std::move(*dist);
    config.enabled = true;
    // Either variable set to a true value turns the web view off.
    config.webview_allowed =
        !(env_flag("VAREK_KALIDRAW_DISABLE_EMBEDDED") || env_flag("VAREK_KALIDRAW_DISABLE_WEBVIEW"));
    return config;
}

BridgeMode bridge_mode_for(const ServerConfig& config) {
    if (!config.enabled) return BridgeMode::Disabled;
    // A development URL outranks the web view, so dev_server wins even when webview_allowed is
    // true.
    if (config.dev_url) return BridgeMode::DevServer;
    if (config.webview_allowed) return BridgeMode::WebView;
    return BridgeMode::Browser;
}

}  // namespace varek
