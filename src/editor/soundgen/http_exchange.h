#pragma once
// One blocking HTTP(S) request on libcurl, set up the way a client that
// carries a secret header must be: certificates checked, redirects never
// followed (the header would travel to whatever host the reply names), only
// http and https, no transfer log, and time-outs on connecting and on a
// stalled transfer so a dead server cannot hold a worker forever.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varek {

struct HttpTimeouts {
    std::chrono::seconds connect{15};
    // A transfer that moves less than low_speed_bytes per second for this
    // long is given up. Generation replies take a while to start, so this is
    // generous.
    std::chrono::seconds low_speed_window{90};
    long low_speed_bytes = 1;
};

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::optional<std::string> body;
    HttpTimeouts timeouts;
    const std::atomic<bool>* cancel = nullptr;  // set: the transfer is abandoned
};

struct HttpReply {
    long status = 0;
    std::string body;
};

struct HttpOutcome {
    std::optional<HttpReply> reply;  // none: no reply at all
    std::string transport_error;     // why there is no reply
};

// Worker thread. Blocks until the reply is complete, a time-out, a cancel or a
// transport failure.
HttpOutcome perform_http(const HttpRequest& request);

}  // namespace varek
