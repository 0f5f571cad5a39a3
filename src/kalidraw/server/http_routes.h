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

// A file read for an answer.
struct ServedFile {
    enum class Outcome { Read, Missing, OverBudget };
    Outcome outcome = Outcome::Missing;
    std::string bytes;
    std::shared_ptr<BufferLease> lease;  // the bytes' share of the budget while they are held
};
// Reads `path` whole when it is a regular file whose resolved path lies
// inside the resolved `root`: a link may point within the folder, never out
// of it. Missing, outside, not a regular file or unreadable give Missing;
// a file whose size the budget cannot take gives OverBudget. Blocking: a
// file-reading thread.
ServedFile read_served_file(const std::filesystem::path& root, const std::filesystem::path& path,
                            const std::shared_ptr<BufferBudget>& budget);
// 200 with the file's bytes and the type of its name, 404 for a missing
// file, 503 "Server busy" when the budget is spent. Any thread.
HttpAnswer file_answer(const std::filesystem::path& path, ServedFile file);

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
