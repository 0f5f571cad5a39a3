/*
 * Decides HTTP answers for the drawing server without touching sockets. route_for picks a route
 * from the method and path. split_target and read_token_query pull the token out of the query, and
 * the serve_ functions build HttpAnswer values for the index, the bridge config and other assets,
 * preferring a dist directory on disk over embedded assets. A file answer only names a path.
 * read_served_file later reads it, confined to the root and charged to the shared BufferBudget,
 * and file_answer turns the outcome into 200, 404 or 503. judge_websocket_request checks the
 * upgrade headers and the token before a page connection is admitted.
 */
#include "kalidraw/server/http_routes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "json/json_writer.h"
#include "json/number_text.h"

namespace varek {
namespace {

namespace fs = std::filesystem;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte; a broken escape stays as it is.
std::string form_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            // "a%2Fb+c" decodes to "a/b c". "%zz" and a '%' too near the end are copied unchanged.
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded. Other bytes must match exactly.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A comma-separated header value that lists `token` (case-insensitive).
bool header_lists(std::string_view value, std::string_view token) {
    // For "keep-alive, Upgrade", the second trimmed item matches "upgrade". The loop also tests
    // the empty item after a trailing comma.
    std::size_t start = 0;
    while (start <= value.size()) {
        const auto comma = value.find(',', start);
        const auto end = comma == std::string_view::npos ? value.size() : comma;
        if (equals_ignoring_case(trim(value.substr(start, end - start)), token)) return true;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return false;
}

// Constant-time comparison, so the answer's timing tells nothing about the token.
bool token_matches(const std::optional<std::string>& given, const std::string& expected) {
    // A length mismatch returns at once, so only the token's length is not hidden. A missing token
    // never matches.
    if (!given || given->size() != expected.size()) return false;
    // The OR of all byte differences stays 0 only if every byte matches. The loop always runs the
    // full length instead of stopping at the first difference.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>((*given)[i] ^ expected[i]);
    }
    return difference == 0;
}

std::string_view strip_leading_slashes(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

}  // namespace

Route route_for(std::string_view method, std::string_view path) {
    // Any other method, such as POST, gets 405 before the path is looked at.
    if (method != "GET" && method != "HEAD") return Route::MethodNotAllowed;
    if (path == "/") return Route::Index;
    if (path == "/config") return Route::Config;
    if (path == "/ws") return Route::WebSocket;
    return Route::Fallback;
}

RequestTarget split_target(std::string_view target) {
    const auto question = target.find('?');
    // "/config?token=a" splits into "/config" and "token=a". Without '?', the query is empty.
    if (question == std::string_view::npos) return {target, {}};
    return {target.substr(0, question), target.substr(question + 1)};
}

TokenQuery read_token_query(std::string_view query) {
    TokenQuery result;
    std::size_t start = 0;
    while (start <= query.size()) {
        const auto amp = query.find('&', start);
        const auto end = amp == std::string_view::npos ? query.size() : amp;
        const std::string_view pair = query.substr(start, end - start);
        // Empty pairs from "&&" or a trailing '&' are skipped.
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            // The key is form-decoded before comparison, so an encoded spelling of "token" also
            // counts.
            const std::string key = form_decode(pair.substr(0, eq));
            if (key == "token") {
                // A second token refuses the whole query and drops the first one, even when both
                // values are equal.
                if (result.token) {
                    result.token.reset();
                    result.failure = "duplicate field `token`";
                    return result;
                }
                // A bare "token" without '=' gives an empty token rather than none.
                result.token =
                    eq == std::string_view::npos ? std::string() : form_decode(pair.substr(eq + 1));
            }
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return result;
}

HttpAnswer method_not_allowed() {
    HttpAnswer answer = HttpAnswer::empty(405);
    answer.allow = "GET,HEAD";
    return answer;
}

HttpAnswer serve_index_page(const ServerState& state, const EmbeddedEntry& root) {
    // The order is the index.html in the dist directory, then the embedded index.html, then the
    // built-in bridge page.
    if (state.config.dist_path) {
        const fs::path index = *state.config.dist_path / "index.html";
        std::error_code error;
        if (fs::exists(index, error)) return HttpAnswer::serve_file(index);
    }
    if (auto embedded = embedded_asset_response(root, "index.html")) return std::move(*embedded);
    HttpAnswer page;
    page.content_type = "text/html; charset=utf-8";
    page.body = std::string(builtin_bridge_page());
    return page;
}

HttpAnswer serve_bridge_config(const ServerState& state, std::string_view query) {
    const TokenQuery read = read_token_query(query);
    if (read.failure) return HttpAnswer::text(400, "Failed to deserialize query string: " + *read.failure);
    // A missing token also ends here with 401.
    if (!token_matches(read.token, state.token)) return HttpAnswer::empty(401);

    const std::string address = state.address.to_string();
    std::string body;
    // The members are written by hand in a fixed order.
    body += "{\"protocol_version\":1,\"http_url\":";
    append_json_string(body, "http://" + address);
    body += ",\"websocket_url\":";
    // The WebSocket URL carries the server's token in its query, so the page can connect with it.
    append_json_string(body, "ws://" + address + "/ws?token=" + state.token);
    body += ",\"selected_channel\":";
    // Reads the selected channel's current value from the atomic at this moment.
    append_u64(body, state.selected_channel.load());
    body += ",\"mode\":";
    append_json_string(body, bridge_mode_tag(state.mode));
    body += '}';

    HttpAnswer answer;
    answer.content_type = "application/json";
    answer.body = std::move(body);
    return answer;
}

HttpAnswer serve_asset_fallback(const ServerState& state, std::string_view request_path,
                                const EmbeddedEntry& root) {
    const std::string_view relative = strip_leading_slashes(request_path);
    // The extension decides the page fallback. "/settings" falls back to index.html, while a
    // missing "/app.js" ends with 404.
    const bool has_extension = path_extension(relative).has_value();

    if (state.config.dist_path) {
        const fs::path& dist = *state.config.dist_path;
        const auto on_disk = dist_file_path(dist, relative);
        // When dist_file_path yields no path for the request, the answer is 400 rather than an
        // embedded-asset lookup.
        if (!on_disk) return HttpAnswer::empty(400);
        std::error_code error;
        if (fs::is_regular_file(*on_disk, error)) return HttpAnswer::serve_file(*on_disk);
        // serve_file only names the file. Reading happens later in read_served_file.
        if (!has_extension && fs::exists(dist / "index.html", error)) {
            return HttpAnswer::serve_file(dist / "index.html");
        }
    }
    const auto key = sanitize_asset_key(relative);
    if (!key) return HttpAnswer::empty(400);
    if (auto embedded = embedded_asset_response(root, *key)) return std::move(*embedded);
    if (!has_extension) {
        if (auto index = embedded_asset_response(root, "index.html")) return std::move(*index);
    }
    return HttpAnswer::empty(404);
}

ServedFile read_served_file(const fs::path& root, const fs::path& path,
                            const std::shared_ptr<BufferBudget>& budget) {
    ServedFile out;
    std::error_code error;
    // canonical resolves links and "..", and fails for a missing file. That returns out with no
    // outcome set.
    const fs::path real_root = fs::canonical(root, error);
    if (error) return out;
    const fs::path real = fs::canonical(path, error);
    if (error) return out;
    // Containment is compared by path components, not characters. A root of /srv/dist does not
    // contain /srv/dist2/x.
    const auto inside = std::mismatch(real_root.begin(), real_root.end(), real.begin(), real.end());
    if (inside.first != real_root.end()) return out;

    // The resolved name is opened without following a link swapped in since,
    // and without waiting on a FIFO.
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return out;
    struct stat st {};
    // fstat checks the descriptor actually opened, so directories, devices and FIFOs are refused
    // here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return out;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The whole fstat size is reserved before any byte is read. A refusal reports OverBudget,
    // which file_answer answers with 503.
    if (!budget->try_take(size)) {
        ::close(fd);
        out.outcome = ServedFile::Outcome::OverBudget;
        return out;
    }
    // The lease is made with the fstat size and later moves into the answer's budget_hold.
    out.lease = std::make_shared<BufferLease>(budget, size);
    out.bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (have < out.bytes.size()) {
        const ssize_t got = ::read(fd, out.bytes.data() + have, out.bytes.size() - have);
        // A read interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return ServedFile{};
        }
        if (got == 0) break;  // shorter than it was a moment ago
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // The buffer shrinks to what was read, while the lease still holds the size taken earlier.
    out.bytes.resize(have);
    out.outcome = ServedFile::Outcome::Read;
    return out;
}

HttpAnswer file_answer(const fs::path& path, ServedFile file) {
    if (file.outcome == ServedFile::Outcome::OverBudget) return HttpAnswer::text(503, "Server busy");
    if (file.outcome != ServedFile::Outcome::Read) return HttpAnswer::empty(404);
    HttpAnswer answer;
    // The content type is chosen from the path's name, not from the file's bytes.
    answer.content_type = std::string(content_type_for(path.generic_string()));
    answer.body = std::move(file.bytes);
    answer.budget_hold = std::move(file.lease);
    return answer;
}

std::variant<HttpAnswer, AdmitWebSocket> judge_websocket_request(const ServerState& state,
                                                                 const WebSocketRequest& request) {
    // Checks run in a fixed order, and the first failure decides the answer. A HEAD upgrade gets
    // 405.
    if (request.method != "GET") return HttpAnswer::text(405, "Request method must be `GET`");
    if (!request.connection || !header_lists(*request.connection, "upgrade")) {
        return HttpAnswer::text(400, "Connection header did not include 'upgrade'");
    }
    if (!request.upgrade || !equals_ignoring_case(*request.upgrade, "websocket")) {
        return HttpAnswer::text(400, "`Upgrade` header did not include 'websocket'");
    }
    // The version header must be exactly "13"; a list of versions is refused.
    if (!request.websocket_version || *request.websocket_version != "13") {
        return HttpAnswer::text(400, "`Sec-WebSocket-Version` header did not include '13'");
    }
    if (!request.websocket_key) return HttpAnswer::text(400, "`Sec-WebSocket-Key` header missing");
    // Values below 11 get 426 even when every header is right.
    if (request.http_version < 11) {
        return HttpAnswer::text(426,
                                "WebSocket request couldn't be upgraded since no upgrade state was present");
    }
    // The token is checked last, so a request with bad headers gets a header error even when its
    // token is wrong.
    const TokenQuery read = read_token_query(request.query);
    if (read.failure) return HttpAnswer::text(400, "Failed to deserialize query string: " + *read.failure);
    if (!token_matches(read.token, state.token)) return HttpAnswer::empty(401);
    return AdmitWebSocket{};
}

}  // namespace varek
