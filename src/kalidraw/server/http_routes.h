#pragma once
// The HTTP side of the drawing server, decided without sockets: routing,
// GET /, GET /config, the web-file fallback, the query's token and the
// admission of WebSocket requests on GET /ws.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kalidraw/server/http_answer.h"
#include "kalidraw/server/server_state.h"
#include "kalidraw/server/web_files.h"

namespace varek {

enum class Route { Index, Config, WebSocket, Fallback, MethodNotAllowed };

// Exact, case-sensitive path match; only GET and HEAD are served. Server thread.
Route route_for(std::string_view method, std::string_view path);

// The request target split into the raw (undecoded) path and the query.
struct RequestTarget {
    std::string_view path;
    std::string_view query;
};
RequestTarget split_target(std::string_view target);

// The `token` of a form-urlencoded query, percent-decoded; other keys are
// ignored. A second `token` is a reading failure.
struct TokenQuery {
    std::optional<std::string> token;
    std::optional<std::string> failure;  // the reader's message
};
TokenQuery read_token_query(std::string_view query);

// 405 with Allow: GET,HEAD and no body. Server thread.
HttpAnswer method_not_allowed();
// GET /: the dist index.html, else the embedded one, else the built-in page. Server thread.
HttpAnswer serve_index_page(const ServerState& state, const EmbeddedEntry& root = embedded_web_root());
// GET /config: where and how a page connects, for the right token only. Server thread.
HttpAnswer serve_bridge_config(const ServerState& state, std::string_view query);
// Every other GET path: dist files, then embedded files, extension-less
// paths falling back to index.html. Server thread.
HttpAnswer serve_asset_fallback(const ServerState& state, std::string_view request_path,
                                const EmbeddedEntry& root = embedded_web_root());

// Reads a whole file; nothing when it is missing, a directory or unreadable.
// Blocking: a file-reading thread.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);
// 200 with the file's bytes and the type of its name, or 404. Any thread.
HttpAnswer file_answer(const std::filesystem::path& path, std::optional<std::string> bytes);

// The parts of a GET /ws request that decide its admission.
struct WebSocketRequest {
    std::string_view method;
    unsigned http_version = 11;  // 10 for HTTP/1.0
    std::optional<std::string_view> connection;
    std::optional<std::string_view> upgrade;
    std::optional<std::string_view> websocket_version;
    std::optional<std::string_view> websocket_key;
    std::string_view query;
};
struct AdmitWebSocket {};
// Either the refusal to send or the go-ahead for the upgrade: the handshake
// is judged first, then the query, then the token. Server thread.
std::variant<HttpAnswer, AdmitWebSocket> judge_websocket_request(const ServerState& state,
                                                                 const WebSocketRequest& request);

}  // namespace varek
