/*
 * Reads the Kalidraw server configuration from environment variables and derives the reported
 * bridge mode from it. A variable's text is accepted only when it is valid UTF-8. next_code_point
 * decodes one sequence at a time; env_text uses it to validate the text, and env_non_blank uses it
 * to skip white space.
 */
#include "kalidraw/bridge/server_config.h"

#include <cstdlib>

namespace varek {
namespace {

// Decodes one UTF-8 sequence at `i`; returns its code point and advances `i`,
// or returns -1 for a malformed sequence.
long next_code_point(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    long cp = 0;
    // An ASCII byte is its own code point.
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        // A continuation byte, or a lead byte of 0xF8 or above, cannot start a sequence.
        return -1;
    }
    // A sequence cut off by the end of the text is rejected; on any rejection i is left unchanged.
    if (i + static_cast<std::size_t>(length) > s.size()) return -1;
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr long MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (such as C0 80, which would encode 0 in two bytes), values past
    // U+10FFFF and surrogate halves.
    if (cp < MIN_FOR_LENGTH[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += static_cast<std::size_t>(length);
    return cp;
}

bool is_unicode_white_space(long cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// The variable's text when it is set and valid UTF-8.
std::optional<std::string> env_text(const char* name) {
    const char* raw = std::getenv(name);
    if (raw == nullptr) return std::nullopt;
    const std::string_view text(raw);
    for (std::size_t i = 0; i < text.size();) {
        // Any malformed sequence makes the whole variable count as unset.
        if (next_code_point(text, i) < 0) return std::nullopt;
    }
    return std::string(text);
}

// Set, valid UTF-8 and holding something other than white space.
std::optional<std::string> env_non_blank(const char* name) {
    auto text = env_text(name);
    if (!text) return std::nullopt;
    for (std::size_t i = 0; i < text->size();) {
        // The text is already validated, so each step decodes a real code point; the first one
        // that is not white space keeps the text.
        if (!is_unicode_white_space(next_code_point(*text, i))) return text;
    }
    return std::nullopt;
}

}  // namespace

bool env_flag(const char* name) {
    const auto text = env_text(name);
    // Only these exact spellings count as set; "yes" or "True" do not.
    return text && (*text == "1" || *text == "true" || *text == "TRUE");
}

ServerConfig ServerConfig::from_env() {
    ServerConfig config;
    config.dev_url = env_non_blank("KALIDRAW_DEV_URL");
    // An unset or blank dist path keeps the default dist_path.
    if (auto dist = env_non_blank("KALIDRAW_DIST_PATH")) config.dist_path = std::move(*dist);
    config.enabled = true;
    config.webview_allowed = !(env_flag("VAREK_KALIDRAW_DISABLE_EMBEDDED") ||
                               env_flag("VAREK_KALIDRAW_DISABLE_WEBVIEW"));
    return config;
}

BridgeMode bridge_mode_for(const ServerConfig& config) {
    // Checked in priority order: disabled wins over a development URL, which wins over the
    // embedded view, which wins over the browser.
    if (!config.enabled) return BridgeMode::Disabled;
    if (config.dev_url) return BridgeMode::DevServer;
    if (config.webview_allowed) return BridgeMode::WebView;
    return BridgeMode::Browser;
}

}  // namespace varek
