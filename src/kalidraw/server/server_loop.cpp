// The server thread's event loop: accepts connections on the listening
// socket, serves HTTP requests by the routes, hands admitted WebSocket
// requests to page connections, and stops gracefully within a bounded time.
// Connections that do not send a request in time, or do not take their
// answer, are closed; past the connection cap the oldest one still waiting
// for its request makes way for a new one (ServerLimits).

#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include <vector>

#include "kalidraw/server/asio_server.h"
#include "kalidraw/server/http_routes.h"
#include "util/thread_name.h"

namespace varek {
namespace kalidraw_net {
namespace {

constexpr std::size_t MAX_REQUEST_BODY_BYTES = 64 * 1024;
constexpr auto ACCEPT_RETRY_DELAY = std::chrono::milliseconds(20);

class HttpServer;

// One accepted HTTP connection: requests are read and answered one after
// another until the client or the server closes it, or it becomes a page.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, std::shared_ptr<ServerState> state, HttpServer& server,
                asio::thread_pool& files)
        : socket_(std::move(socket)),
          state_(std::move(state)),
          server_(server),
          files_(files),
          deadline_(socket_.get_executor()) {}

    void start() { read_request(); }

    // Stop: an idle connection closes at once, a busy one after its answer.
    void finish() {
        finish_requested_ = true;
        if (phase_ == Phase::Reading) force_close();
    }

    void force_close() {
        beast::error_code ignored;
        socket_.close(ignored);
        done();
    }

    // Waiting for (the rest of) a request, so nothing of the peer's is in hand.
    bool is_waiting() const { return phase_ == Phase::Reading; }

private:
    enum class Phase { Reading, Busy, Closed };

    void read_request() {
        phase_ = Phase::Reading;
        arm_deadline(state_->limits.request_time);
        parser_.emplace();
        parser_->body_limit(MAX_REQUEST_BODY_BYTES);
        http::async_read(socket_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (self->phase_ == Phase::Closed) return;
                             self->deadline_.cancel();
                             if (ec) return self->done();
                             self->phase_ = Phase::Busy;
                             self->handle(self->parser_->release());
                         });
    }

    // The connection is closed unless the step in progress ends within `limit`.
    void arm_deadline(std::chrono::milliseconds limit) {
        deadline_.expires_after(limit);
        deadline_.async_wait([weak = weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock(); self && !ec) self->force_close();
        });
    }

    void handle(Request request);
    void respond(HttpAnswer answer);
    void read_file_then_respond(std::filesystem::path path);
    void done();

    tcp::socket socket_;
    std::shared_ptr<ServerState> state_;
    HttpServer& server_;
    asio::thread_pool& files_;
    asio::steady_timer deadline_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Phase phase_ = Phase::Reading;
    bool finish_requested_ = false;
    bool head_ = false;
    bool keep_alive_ = false;
    unsigned version_ = 11;
};

class HttpServer {
public:
    HttpServer(asio::io_context& io, asio::thread_pool& files, tcp::acceptor acceptor,
               std::shared_ptr<ServerState> state)
        : io_(io),
          files_(files),
          acceptor_(std::move(acceptor)),
          state_(std::move(state)),
          retry_timer_(io),
          stop_deadline_(io) {}

    void start() { accept_next(); }

    // Stops accepting, lets answers in progress finish, then takes the loop down.
    void stop() {
        if (stopping_) return;
        stopping_ = true;
        beast::error_code ignored;
        acceptor_.close(ignored);
        retry_timer_.cancel();
        for (auto& weak : sessions_) {
            if (auto session = weak.lock()) session->finish();
        }
        if (active_sessions_ == 0) return take_down();
        stop_deadline_.expires_after(GRACEFUL_STOP_LIMIT);
        stop_deadline_.async_wait([this](beast::error_code ec) {
            if (!ec) take_down();
        });
    }

    void session_ended() {
        --active_sessions_;
        if (stopping_ && active_sessions_ == 0) take_down();
    }

    void adopt_page(std::shared_ptr<PageConnectionControl> page) {
        std::erase_if(pages_, [](const auto& weak) { return weak.expired(); });
        pages_.push_back(page);
    }

    // Page connections that still exist, from their upgrade on.
    std::size_t page_count() {
        std::erase_if(pages_, [](const auto& weak) { return weak.expired(); });
        return pages_.size();
    }

private:
    // Closes the longest-open connection that is still waiting for a request;
    // false when every connection is busy answering.
    bool drop_oldest_waiting() {
        for (auto& weak : sessions_) {
            auto session = weak.lock();
            if (session && session->is_waiting()) {
                session->force_close();
                return true;
            }
        }
        return false;
    }

    void accept_next() {
        acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (stopping_) return;
            if (ec) {
                // Out of descriptors: a connection that has sent nothing useful gives up its own.
                const bool no_descriptors = ec == asio::error::no_descriptors || ec.value() == ENFILE;
                if (no_descriptors && drop_oldest_waiting()) return accept_next();
                // A failed accept does not end serving.
                retry_timer_.expires_after(ACCEPT_RETRY_DELAY);
                retry_timer_.async_wait([this](beast::error_code wait_error) {
                    if (!wait_error && !stopping_) accept_next();
                });
                return;
            }
            std::erase_if(sessions_, [](const auto& weak) { return weak.expired(); });
            if (active_sessions_ >= state_->limits.http_connections && !drop_oldest_waiting()) {
                beast::error_code ignored;
                socket.close(ignored);  // every connection is busy answering
                return accept_next();
            }
            auto session = std::make_shared<HttpSession>(std::move(socket), state_, *this, files_);
            sessions_.push_back(session);
            ++active_sessions_;
            session->start();
            accept_next();
        });
    }

    void take_down() {
        if (taken_down_) return;
        taken_down_ = true;
        stop_deadline_.cancel();
        for (auto& weak : pages_) {
            if (auto page = weak.lock()) page->end();
        }
        for (auto& weak : sessions_) {
            if (auto session = weak.lock()) session->force_close();
        }
        io_.stop();
    }

    asio::io_context& io_;
    asio::thread_pool& files_;
    tcp::acceptor acceptor_;
    std::shared_ptr<ServerState> state_;
    asio::steady_timer retry_timer_;
    asio::steady_timer stop_deadline_;
    std::vector<std::weak_ptr<HttpSession>> sessions_;
    std::vector<std::weak_ptr<PageConnectionControl>> pages_;
    std::size_t active_sessions_ = 0;
    bool stopping_ = false;
    bool taken_down_ = false;
};

std::optional<std::string_view> header(const Request& request, http::field field) {
    const auto found = request.find(field);
    if (found == request.end()) return std::nullopt;
    return std::string_view(found->value().data(), found->value().size());
}

void HttpSession::handle(Request request) {
    const std::string_view method(request.method_string().data(), request.method_string().size());
    const std::string_view target(request.target().data(), request.target().size());
    const RequestTarget parts = split_target(target);
    head_ = request.method() == http::verb::head;
    keep_alive_ = request.keep_alive();
    version_ = request.version();

    switch (route_for(method, parts.path)) {
        case Route::MethodNotAllowed:
            return respond(method_not_allowed());
        case Route::Index:
            return respond(serve_index_page(*state_));
        case Route::Config:
            return respond(serve_bridge_config(*state_, parts.query));
        case Route::Fallback:
            return respond(serve_asset_fallback(*state_, parts.path));
        case Route::WebSocket:
            break;
    }
    WebSocketRequest ws;
    ws.method = method;
    ws.http_version = request.version();
    ws.connection = header(request, http::field::connection);
    ws.upgrade = header(request, http::field::upgrade);
    ws.websocket_version = header(request, http::field::sec_websocket_version);
    ws.websocket_key = header(request, http::field::sec_websocket_key);
    ws.query = parts.query;
    auto verdict = judge_websocket_request(*state_, ws);
    if (auto* refusal = std::get_if<HttpAnswer>(&verdict)) return respond(std::move(*refusal));
    if (server_.page_count() >= state_->limits.pages) {
        return respond(HttpAnswer::text(503, "Too many pages are connected"));
    }

    // From here on the connection is a page, no longer an HTTP session.
    server_.adopt_page(start_page_connection(std::move(socket_), std::move(request), state_));
    done();
}

void HttpSession::respond(HttpAnswer answer) {
    if (answer.file) return read_file_then_respond(*answer.file);
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), version_);
    if (answer.content_type) response->set(http::field::content_type, *answer.content_type);
    if (answer.allow) response->set(http::field::allow, *answer.allow);
    const bool close_after = !keep_alive_ || finish_requested_;
    response->keep_alive(!close_after);
    response->body() = std::move(answer.body);
    response->prepare_payload();
    if (head_) {
        const auto length = response->body().size();
        response->body().clear();
        response->content_length(length);
    }
    arm_deadline(state_->limits.answer_time);
    http::async_write(socket_, *response,
                      [self = shared_from_this(), response, close_after,
                       hold = std::move(answer.budget_hold)](beast::error_code ec, std::size_t) {
                          self->deadline_.cancel();
                          if (self->phase_ == Phase::Closed) return;
                          if (ec || close_after || self->finish_requested_) {
                              beast::error_code ignored;
                              self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                              return self->done();
                          }
                          self->read_request();
                      });
}

// Files are read on the file thread so a large one does not hold up the loop.
// Only the dist folder's files are answered from the disk.
void HttpSession::read_file_then_respond(std::filesystem::path path) {
    if (!state_->config.dist_path) return respond(HttpAnswer::empty(404));
    asio::post(files_, [self = shared_from_this(), path = std::move(path)]() mutable {
        ServedFile file = read_served_file(*self->state_->config.dist_path, path, self->state_->buffers);
        auto loop = self->socket_.get_executor();
        asio::post(loop, [self = std::move(self), path = std::move(path), file = std::move(file)]() mutable {
            if (self->phase_ == Phase::Closed) return;
            self->respond(file_answer(path, std::move(file)));
        });
    });
}

void HttpSession::done() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    if (socket_.is_open()) {
        beast::error_code ignored;
        socket_.close(ignored);
    }
    server_.session_ended();
}

}  // namespace
}  // namespace kalidraw_net

void server_thread_main(int listen_fd, std::shared_ptr<ServerState> state, std::shared_ptr<StopSignal> stop) {
    using namespace kalidraw_net;
    asio::io_context io(1);
    asio::thread_pool files(1);
    asio::post(files, [] { name_current_thread("varek-kalidraw-files"); });

    tcp::acceptor acceptor(io);
    beast::error_code ec;
    acceptor.assign(tcp::v4(), listen_fd, ec);
    if (ec) {
        ::close(listen_fd);
        std::fprintf(stderr, "Kalidraw server listener error: %s\n", ec.message().c_str());
        files.join();
        return;
    }

    {
        HttpServer server(io, files, std::move(acceptor), state);
        state->mailbox->attach([&io](LoopMailbox::Task task) { asio::post(io, std::move(task)); });
        stop->listen([&io, &server] { asio::post(io, [&server] { server.stop(); }); });
        server.start();
        try {
            io.run();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Kalidraw server error: %s\n", e.what());
        }
        stop->listen(nullptr);
        state->mailbox->detach();
        files.stop();
        files.join();
    }
    // Leaving the scope drops whatever is still queued on the loop.
}

}  // namespace varek
