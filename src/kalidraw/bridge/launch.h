#pragma once
// The URL that opens the drawing page, and opening it in the system browser.

#include <cstdint>
#include <optional>
#include <string>

#include "kalidraw/bridge/bridge_messages.h"
#include "kalidraw/server/server_config.h"

namespace varek {

// "{dev_url}{? or &}varek_host=..&varek_port=..&varek_token=..&varek_channel=.."
// with a development URL, else default_launch_url. Any thread.
std::string build_launch_url(const ServerConfig& config, const ServerInfo& server, std::uint64_t channel);
// "http://{ip}:{port}?varek_host=..&varek_port=..&varek_token=..&varek_channel=..". Any thread.
std::string default_launch_url(const ServerInfo& server, std::uint64_t channel);

// Starts `xdg-open` with the URL as its one argument (no shell) and does not
// wait for it; the failure text when the URL is blank or the program cannot
// be started. Bridge thread.
std::optional<std::string> open_in_browser(const std::string& url);

// Collects browser launchers that have exited, without waiting. Bridge thread.
void reap_browser_launchers();

}  // namespace varek
