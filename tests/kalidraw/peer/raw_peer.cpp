/*
 * Implements the test client on plain blocking loopback sockets, where every wait goes through
 * poll with a deadline so a silent server fails a test instead of hanging it. http_exchange sends
 * one request and reads until the server closes. RawWebSocket sends a handshake, keeps any bytes
 * past the answer head in pending_, and reads frames out of that buffer, refilling it from the
 * socket as needed. The /proc counters let tests compare threads and descriptors before and after
 * a run.
 */
#include "kalidraw/peer/raw_peer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <random>

namespace varek::test {
namespace {

using Clock = std::chrono::steady_clock;

int connect_loopback(std::uint16_t port) {
    // SOCK_CLOEXEC keeps the test's sockets out of any child program the process starts.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    // TCP_NODELAY sends each small frame at once instead of holding it back to merge with later
    // writes.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a connection the server already closed into a failed send
        // rather than a SIGPIPE that would end the test process; a send of zero counts as failure
        // too.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads what is there, waiting until the deadline; 0 on end of stream, -1 on
// time-out or error.
ssize_t read_some(int fd, char* buffer, std::size_t size, Clock::time_point deadline) {
    // The time left is truncated to whole milliseconds, so less than one millisecond left counts
    // as a time-out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return -1;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return -1;
    const ssize_t got = ::recv(fd, buffer, size, 0);
    // A reset is reported as end of stream, so a server that aborts a connection counts as having
    // closed it.
    return got < 0 ? (errno == ECONNRESET ? 0 : -1) : got;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Parses "HTTP/1.1 200 OK\r\nName: value\r\n..." up to the blank line.
HttpReply parse_head(std::string_view head) {
    HttpReply reply;
    const auto line_end = head.find("\r\n");
    const std::string_view status_line = head.substr(0, line_end);
    // Needs at least "HTTP/x.y NNN" before taking the three digits at offset 9; in "HTTP/1.1 200
    // OK" they are 200. A shorter or foreign line leaves status 0.
    if (status_line.size() >= 12 && status_line.substr(0, 5) == "HTTP/") {
        reply.status = std::atoi(std::string(status_line.substr(9, 3)).c_str());
    }
    std::size_t at = line_end == std::string_view::npos ? head.size() : line_end + 2;
    while (at < head.size()) {
        const auto end = head.find("\r\n", at);
        const std::string_view line = head.substr(at, end - at);
        if (line.empty()) break;
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            reply.headers[lower(std::string(line.substr(0, colon)))] = std::string(value);
        }
        if (end == std::string_view::npos) break;
        at = end + 2;
    }
    return reply;
}

}  // namespace

HttpReply http_exchange(std::uint16_t port, std::string_view raw, std::chrono::milliseconds limit) {
    const int fd = connect_loopback(port);
    if (fd < 0) return {};
    HttpReply reply;
    if (send_all(fd, raw)) {
        std::string all;
        char buffer[16384];
        const auto deadline = Clock::now() + limit;
        // The loop ends the same way on close, deadline or error, so a reply cut off by the
        // deadline is still parsed.
        for (ssize_t got; (got = read_some(fd, buffer, sizeof buffer, deadline)) > 0;) {
            all.append(buffer, static_cast<std::size_t>(got));
        }
        // With no blank line the reply stays at status 0; the body is everything after the head,
        // with no regard to Content-Length.
        const auto split = all.find("\r\n\r\n");
        if (split != std::string::npos) {
            reply = parse_head(std::string_view(all).substr(0, split + 2));
            reply.body = all.substr(split + 4);
        }
    }
    ::close(fd);
    return reply;
}

HttpReply http_request(std::uint16_t port, std::string_view method, std::string_view target) {
    std::string raw = std::string(method) + " " + std::string(target) +
                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    return http_exchange(port, raw);
}

std::string websocket_request(std::string_view target) {
    return "GET " + std::string(target) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
}

RawWebSocket::RawWebSocket(std::uint16_t port, std::string_view target)
    : RawWebSocket(port, target, websocket_request(target)) {}

RawWebSocket::RawWebSocket(std::uint16_t port, std::string_view, std::string_view raw_request) {
    fd_ = connect_loopback(port);
    if (fd_ < 0 || !send_all(fd_, raw_request)) return;
    const auto deadline = Clock::now() + 5000ms;
    char buffer[4096];
    std::string all;
    std::size_t split = std::string::npos;
    // The head may arrive over several reads; a close or time-out first leaves reply at status 0,
    // so connected() is false.
    while ((split = all.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t got = read_some(fd_, buffer, sizeof buffer, deadline);
        if (got <= 0) return;
        all.append(buffer, static_cast<std::size_t>(got));
    }
    reply = parse_head(std::string_view(all).substr(0, split + 2));
    // Bytes past the head, such as a first message sent together with the 101 answer, stay
    // buffered for read_frame.
    pending_ = all.substr(split + 4);
    if (reply.status != 101) {
        // A refusal's body is read by its Content-Length; a missing header parses as 0 and leaves
        // the body empty.
        const std::size_t length = std::strtoul(reply.headers["content-length"].c_str(), nullptr, 10);
        std::string body;
        if (read_exact(length, body, deadline)) reply.body = body;
    }
}

RawWebSocket::~RawWebSocket() {
    close_now();
}

void RawWebSocket::close_now() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Serves from pending_ first and reads only while it holds fewer than count bytes; on failure the
// partial bytes stay in pending_.
bool RawWebSocket::read_exact(std::size_t count, std::string& out, Clock::time_point deadline) {
    char buffer[65536];
    while (pending_.size() < count) {
        if (fd_ < 0) return false;
        const ssize_t got = read_some(fd_, buffer, sizeof buffer, deadline);
        if (got <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    out = pending_.substr(0, count);
    pending_.erase(0, count);
    return true;
}

std::optional<RawWebSocket::Frame> RawWebSocket::read_frame(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::string head;
    if (!read_exact(2, head, deadline)) return std::nullopt;
    Frame frame;
    // The low four bits of the first byte give the opcode and the low seven of the second the
    // length; the fin and mask bits are not looked at.
    frame.opcode = head[0] & 0x0f;
    std::uint64_t length = static_cast<unsigned char>(head[1]) & 0x7f;
    // 126 and 127 announce a 2- or 8-byte big-endian length: 126 followed by 0x01 0x00 gives 256.
    if (length >= 126) {
        std::string extended;
        if (!read_exact(length == 126 ? 2 : 8, extended, deadline)) return std::nullopt;
        length = 0;
        for (char c : extended) length = (length << 8) | static_cast<unsigned char>(c);
    }
    if (!read_exact(static_cast<std::size_t>(length), frame.payload, deadline)) return std::nullopt;
    return frame;
}

std::optional<std::string> RawWebSocket::read_text(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::string message;
    // Each frame read gets only the time left on the one deadline, so skipped frames cannot
    // stretch the wait.
    while (Clock::now() < deadline) {
        auto frame =
            read_frame(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        if (!frame) return std::nullopt;
        if (frame->opcode == 1 || frame->opcode == 0) {
            message += frame->payload;
            return message;  // the server sends each message in one frame
        }
        if (frame->opcode == 8) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> RawWebSocket::read_type(std::string_view type, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Messages of other types are consumed and lost, so a test cannot read them afterwards.
    while (Clock::now() < deadline) {
        auto text = read_text(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        if (!text) return std::nullopt;
        if (message_type(*text) == type) return text;
    }
    return std::nullopt;
}

bool RawWebSocket::send_frame(int opcode, std::string_view payload, bool fin) {
    std::string frame;
    // Byte 0 holds fin in its high bit and the opcode in the low bits; the length byte always has
    // the mask bit set, as a client must mask its frames. A 300-byte payload gets 0xFE, then 0x01
    // 0x2C.
    frame += static_cast<char>((fin ? 0x80 : 0) | opcode);
    if (payload.size() < 126) {
        frame += static_cast<char>(0x80 | payload.size());
    } else if (payload.size() < 65536) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xff);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += static_cast<char>((payload.size() >> shift) & 0xff);
    }
    // A fixed seed makes the masks the same on every run, and thread_local gives each thread its
    // own generator.
    static thread_local std::mt19937 random(12345);
    char mask[4];
    for (char& m : mask) m = static_cast<char>(random() & 0xff);
    frame.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return send_raw(frame);
}

// Sends bytes with no framing or masking, so tests can write frames the server must reject.
bool RawWebSocket::send_raw(std::string_view bytes) {
    return fd_ >= 0 && send_all(fd_, bytes);
}

bool RawWebSocket::wait_closed(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    char buffer[65536];
    // Buffered frames are dropped first, then whatever arrives is read and dropped until the
    // stream ends; a socket already closed here counts as closed.
    pending_.clear();
    while (fd_ >= 0) {
        const ssize_t got = read_some(fd_, buffer, sizeof buffer, deadline);
        if (got == 0) return true;
        if (got < 0) return false;
    }
    return true;
}

RawConnection::RawConnection(std::uint16_t port) : fd_(connect_loopback(port)) {}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
    return fd_ >= 0 && send_all(fd_, bytes);
}

bool RawConnection::wait_closed(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    char buffer[4096];
    // Unlike the WebSocket version, a connection that never opened counts as not closed.
    while (fd_ >= 0) {
        const ssize_t got = read_some(fd_, buffer, sizeof buffer, deadline);
        if (got == 0) return true;
        if (got < 0) return false;
    }
    return false;
}

// A plain text search, not a JSON parse: it finds the first "type":" written with no space around
// the colon and takes the value up to the next quote, or to the end when none follows. Without the
// key it returns an empty string.
std::string message_type(std::string_view json_text) {
    const std::string_view key = "\"type\":\"";
    const auto at = json_text.find(key);
    if (at == std::string_view::npos) return {};
    const auto start = at + key.size();
    return std::string(json_text.substr(start, json_text.find('"', start) - start));
}

// Each entry of /proc/self/task is one thread; skipping names that start with a dot drops . and
// .., and an unreadable directory counts 0.
std::size_t thread_count() {
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

// The count includes the descriptor opendir itself holds, which is there on every call, so
// comparisons between calls still balance.
std::size_t open_fd_count() {
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

}  // namespace varek::test
