#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for the client's tests: it records
// every request byte for byte and answers with the reply it was given.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace varek::test {

struct FakeReply {
    // Answer: head and body at once. Hang: nothing, the connection stays open.
    // Unsized: no Content-Length, the body ends when the connection does.
    // Trickle: the head, then a byte of the body every 50 ms.
    enum class Mode { Answer, Hang, Unsized, Trickle };
    Mode mode = Mode::Answer;
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct RecordedRequest {
    std::string method;
    std::string target;                                        // path and query
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
    std::string body;
    std::string raw;  // everything received
};

class FakeHttpServer {
public:
    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    void set_reply(FakeReply reply);
    std::vector<RecordedRequest> requests() const;

private:
    void serve();
    void handle(int fd);

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    FakeReply reply_;
    std::vector<RecordedRequest> requests_;
    std::vector<int> held_;  // connections left hanging
    std::thread thread_;
};

// A local port that nothing listens on (bound once, then released).
int unused_local_port();

}  // namespace varek::test
