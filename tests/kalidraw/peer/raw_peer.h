#pragma once
// A byte-exact HTTP and WebSocket client for the drawing server's tests:
// it sends exactly what a test writes (bad paths, broken frames) and reads
// answers with a time limit on every wait.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "support/wait_until.h"

namespace varek::test {

using namespace std::chrono_literals;

struct HttpReply {
    int status = 0;                              // 0 when nothing (or no valid status line) came back
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    bool has(const std::string& name) const { return headers.count(name) > 0; }
};

// Sends `raw` to 127.0.0.1:port and reads until the server closes.
HttpReply http_exchange(std::uint16_t port, std::string_view raw, std::chrono::milliseconds limit = 5000ms);
// A request with Connection: close.
HttpReply http_request(std::uint16_t port, std::string_view method, std::string_view target);

// The opening handshake headers of a WebSocket request, in one string.
std::string websocket_request(std::string_view target);

class RawWebSocket {
public:
    struct Frame {
        int opcode = 0;
        std::string payload;
    };

    // Sends `request` (websocket_request(...) by default) and reads the answer
    // head; `reply` receives it. Connected when the answer is 101.
    RawWebSocket(std::uint16_t port, std::string_view target);
    RawWebSocket(std::uint16_t port, std::string_view target, std::string_view raw_request);
    ~RawWebSocket();
    RawWebSocket(const RawWebSocket&) = delete;
    RawWebSocket& operator=(const RawWebSocket&) = delete;

    bool connected() const { return reply.status == 101; }
    // The next frame, or nothing on time-out or end of stream.
    std::optional<Frame> read_frame(std::chrono::milliseconds limit = 3000ms);
    // The next text message (other frames are skipped), or nothing.
    std::optional<std::string> read_text(std::chrono::milliseconds limit = 3000ms);
    // The next text message whose "type" is `type`, skipping others.
    std::optional<std::string> read_type(std::string_view type, std::chrono::milliseconds limit = 3000ms);
    // A masked frame, the last of its message unless `fin` is false.
    bool send_frame(int opcode, std::string_view payload, bool fin = true);
    bool send_text(std::string_view payload) { return send_frame(1, payload); }
    bool send_raw(std::string_view bytes);
    // True when the server ends the stream (or resets it) within the limit.
    bool wait_closed(std::chrono::milliseconds limit = 3000ms);
    void close_now();

    HttpReply reply;

private:
    bool read_exact(std::size_t count, std::string& out, std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
    std::string pending_;
};

// A bare connection that sends exactly what a test writes, nothing else.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(std::string_view bytes);
    // True when the server ends the stream (or resets it) within the limit;
    // whatever it sends first is read and dropped.
    bool wait_closed(std::chrono::milliseconds limit = 3000ms);

private:
    int fd_ = -1;
};

// Tags the test reads from a message text: the value of "type".
std::string message_type(std::string_view json_text);

// Counts of the process's threads and open file descriptors.
std::size_t thread_count();
std::size_t open_fd_count();

}  // namespace varek::test
