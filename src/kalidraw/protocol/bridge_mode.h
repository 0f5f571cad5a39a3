#pragma once
// How the drawing page is reached; only ever reported (bridge status, the
// page's /config answer), never acted on.

#include <cstdint>
#include <string_view>

namespace varek {

enum class BridgeMode : std::uint8_t { WebView, Browser, DevServer, Disabled };

// Wire tag: "web_view", "browser", "dev_server" or "disabled". Any thread.
constexpr std::string_view bridge_mode_tag(BridgeMode mode) {
    switch (mode) {
        case BridgeMode::WebView:
            return "web_view";
        case BridgeMode::Browser:
            return "browser";
        case BridgeMode::DevServer:
            return "dev_server";
        case BridgeMode::Disabled:
            return "disabled";
    }
    return "disabled";
}

}  // namespace varek
