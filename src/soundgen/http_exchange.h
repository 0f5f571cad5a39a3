#pragma once
// One blocking HTTP(S) request on libcurl, set up the way a client that
// carries a secret header must be: certificates checked, redirects never
// followed (the header would travel to whatever host the reply names), only
// http and https, no transfer log, and time-outs on connecting, on a stalled
// transfer and on the whole exchange so a dead or trickling server cannot
// hold a worker forever. A reply larger than a generated sound could be is
// refused before it fills the memory, and of a reply that says the request
// was not served only the start is read: its body only ever becomes a message.

#include <atomic>
#include <chrono>
#include <cstddef>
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
    // The whole exchange, however steadily the bytes come.
    std::chrono::seconds whole{180};
};

// The largest reply body taken: a generated sound effect is a few megabytes.
inline constexpr std::size_t HTTP_MAX_REPLY_BYTES = 64u << 20;
// The most taken of a reply whose status is 300 or above.
inline constexpr std::size_t HTTP_MAX_REFUSAL_BYTES = 4096;

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::optional<std::string> body;
    HttpTimeouts timeouts;
    std::size_t max_reply_bytes = HTTP_MAX_REPLY_BYTES;
    std::size_t max_refusal_bytes = HTTP_MAX_REFUSAL_BYTES;
    const std::atomic<bool>* cancel = nullptr;  // set: the transfer is abandoned
};

struct HttpReply {
    long status = 0;
    std::string body;
    // The body is the first max_refusal_bytes of a longer one (status 300
    // and above); the rest was never read. The cut may split a character.
    bool body_cut = false;
};

struct HttpOutcome {
    std::optional<HttpReply> reply;  // none: no reply at all
    std::string transport_error;     // why there is no reply
};

// Worker thread. Blocks until the reply is complete, a time-out, a cancel or a
// transport failure. A reply body above max_reply_bytes fails with "the reply
// is larger than 64 MB" (the limit in MB), unless its status is 300 or above:
// then its first max_refusal_bytes are the reply and the transfer ends
// there. An exchange past timeouts.whole
// with "no complete reply within 180 seconds" (its seconds).
HttpOutcome perform_http(const HttpRequest& request);

}  // namespace varek
