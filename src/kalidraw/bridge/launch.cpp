/*
 * Builds the page's launch URL from the server's address, token and channel, either on the server
 * itself or on a configured development URL. It also opens that URL through the browser launcher,
 * turning failures into texts for the status.
 */
#include "kalidraw/bridge/launch.h"

#include <algorithm>
#include <cstring>

#include "util/browser_launch.h"

namespace varek {
namespace {

std::string launch_query(const ServerInfo& server, std::uint64_t channel) {
    return "varek_host=" + server.address.ip + "&varek_port=" + std::to_string(server.address.port) +
           "&varek_token=" + server.token + "&varek_channel=" + std::to_string(channel);
}

bool is_blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

}  // namespace

std::string build_launch_url(const ServerConfig& config, const ServerInfo& server, std::uint64_t channel) {
    if (!config.dev_url) return default_launch_url(server, channel);
    const std::string& base = *config.dev_url;
    // A base URL that already carries a query gets the parameters appended with '&'.
    const char separator = base.find('?') != std::string::npos ? '&' : '?';
    return base + separator + launch_query(server, channel);
}

std::string default_launch_url(const ServerInfo& server, std::uint64_t channel) {
    return "http://" + server.address.to_string() + "?" + launch_query(server, channel);
}

void reap_browser_launchers() {
    collect_browser_launchers();
}

std::optional<std::string> open_in_browser(const std::string& url) {
    // is_blank counts only ASCII white space, so a URL made of spaces is rejected before any
    // launch is tried.
    if (url.empty() || is_blank(url)) return std::string("Kalidraw launch URL is empty");
    const int error = launch_browser(url);
    // A nonzero result is treated as an error number and described with strerror.
    if (error != 0) return "failed to open Kalidraw URL: " + std::string(std::strerror(error));
    return std::nullopt;
}

}  // namespace varek
