/*
 * A loopback HTTP server running on one background thread. The constructor binds a kernel-chosen
 * port and starts serve. serve polls the listening socket every 20 ms, so the destructor's stop
 * flag is noticed, and hands each accepted connection to handle one at a time. handle reads until
 * the head and Content-Length bytes of body are in, then records the request under the mutex
 * together with a copy of the current reply. It then writes that reply according to its mode.
 * Hanging connections stay in held_ until the destructor closes them after joining the thread.
 */
#include "support/fake_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace varek::test {

namespace {

constexpr int POLL_MS = 20;
// Counts only polls that timed out, so this caps idle waiting, not the total time spent reading.
constexpr int READ_LIMIT_MS = 5000;

// Port 0 lets the kernel pick a free port; only loopback is bound.
int bind_loopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind 127.0.0.1");
    }
    return fd;
}

int port_of(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// Any status not listed gets the reason text "Status".
const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// send may write only part of the bytes, so it loops. MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE; an error or a zero-byte send returns false.
bool send_all(int fd, std::string_view bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Binding port 0 makes the kernel choose a port, which is closed again at once.
int unused_local_port() {
    const int fd = bind_loopback(0);
    const int port = port_of(fd);
    ::close(fd);
    return port;
}

FakeHttpServer::FakeHttpServer() {
    listen_fd_ = bind_loopback(0);
    ::listen(listen_fd_, 16);
    port_ = port_of(listen_fd_);
    // The thread starts last, so serve sees the listening socket already set.
    thread_ = std::thread([this] { serve(); });
}

FakeHttpServer::~FakeHttpServer() {
    // serve and handle check stop_ at least every POLL_MS, or every 50 ms while trickling. Held
    // sockets are closed only after the join, so the thread no longer touches held_.
    stop_ = true;
    thread_.join();
    ::close(listen_fd_);
    for (int fd : held_) {
        ::close(fd);
    }
}

void FakeHttpServer::set_reply(FakeReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeHttpServer::serve() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // On a timeout or error the loop goes back to check stop_.
        if (::poll(&p, 1, POLL_MS) <= 0) {
            continue;
        }
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            handle(fd);
        }
    }
}

void FakeHttpServer::handle(int fd) {
    RecordedRequest request;
    std::size_t head_end = std::string::npos;
    std::size_t content_length = 0;
    int waited_ms = 0;
    char buf[4096];
    // Ends when the whole request is in, the peer closes, an error occurs, 5000 ms of idle polls
    // pass, or the server stops.
    while (waited_ms < READ_LIMIT_MS && !stop_) {
        // Example: if the blank line starts at offset 100 and Content-Length is 12, the request is
        // complete at 100 + 4 + 12 = 116 bytes.
        if (head_end != std::string::npos && request.raw.size() >= head_end + 4 + content_length) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, POLL_MS) <= 0) {
            waited_ms += POLL_MS;
            continue;
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            break;
        }
        request.raw.append(buf, static_cast<std::size_t>(n));
        // The head is parsed once, on the first read that contains the blank line.
        if (head_end == std::string::npos && (head_end = request.raw.find("\r\n\r\n")) != std::string::npos) {
            std::size_t line_end = request.raw.find("\r\n");
            const std::string first = request.raw.substr(0, line_end);
            // For "GET /a?b=1 HTTP/1.1" this gives method GET and target /a?b=1.
            const auto sp1 = first.find(' ');
            const auto sp2 = first.find(' ', sp1 + 1);
            request.method = first.substr(0, sp1);
            request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
            for (std::size_t at = line_end + 2; at < head_end;) {
                const std::size_t end = request.raw.find("\r\n", at);
                const std::string line = request.raw.substr(at, end - at);
                const auto colon = line.find(':');
                std::string name = line.substr(0, colon);
                std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
                // The header name is matched regardless of case; the stored header keeps the case
                // it was sent in.
                if (strcasecmp(name.c_str(), "Content-Length") == 0) {
                    content_length = std::stoul(value);
                }
                request.headers.emplace_back(std::move(name), std::move(value));
                at = end + 2;
            }
        }
    }
    if (head_end != std::string::npos) {
        // The body is whatever follows the head, even if a timeout left it shorter than
        // Content-Length.
        request.body = request.raw.substr(head_end + 4);
    }
    FakeReply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // The reply is copied under the lock, so a set_reply during sending affects only later
        // connections.
        reply = reply_;
        if (reply.mode == FakeReply::Mode::Hang) {
            held_.push_back(fd);
            return;
        }
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
    }
    // Without Content-Length, the client can find the body's end only by the connection closing.
    if (reply.mode != FakeReply::Mode::Unsized) {
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    }
    out += "Connection: close\r\n\r\n";
    if (reply.mode == FakeReply::Mode::Trickle) {
        // Until the body is out, the client has gone, or the server stops.
        bool open = send_all(fd, out);
        for (std::size_t i = 0; open && i < reply.body.size() && !stop_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            open = send_all(fd, reply.body.substr(i, 1));
        }
    } else if (send_all(fd, out)) {
        // The body goes out only if the whole head was sent.
        send_all(fd, reply.body);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace varek::test
