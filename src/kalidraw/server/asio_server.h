#pragma once
// Boost.Asio / Beast pieces shared by the server's event-loop files
// (server_loop.cpp, page_connection.cpp). Nothing else includes Boost.

#include <utility>  // Boost 1.74 uses std::exchange without including it

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>

#include "kalidraw/server/frame_size_limit.h"
#include "kalidraw/server/server_state.h"

namespace varek::kalidraw_net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

using Request = http::request<http::string_body>;

// A TCP socket whose incoming bytes pass a FrameSizeLimit: a frame above the
// limit fails the read before its payload arrives. The payload of data
// frames is taken from the server's buffer budget as it arrives and given
// back when the page has handled its message (release) or the socket goes;
// a read that would pass the budget fails like an oversized frame.
class FrameLimitedSocket {
public:
    using executor_type = tcp::socket::executor_type;
    using next_layer_type = tcp::socket;

    FrameLimitedSocket(tcp::socket socket, std::shared_ptr<BufferBudget> budget)
        : socket_(std::move(socket)), limit_(WEBSOCKET_MAX_FRAME_BYTES), budget_(std::move(budget)) {}
    FrameLimitedSocket(FrameLimitedSocket&& other) noexcept
        : socket_(std::move(other.socket_)),
          limit_(other.limit_),
          budget_(std::move(other.budget_)),
          held_(std::exchange(other.held_, 0)) {}
    FrameLimitedSocket& operator=(FrameLimitedSocket&&) = delete;
    ~FrameLimitedSocket() {
        if (budget_) budget_->give_back(held_);
    }

    // Server thread: `bytes` of received payload are no longer buffered.
    void release(std::uint64_t bytes) {
        const std::uint64_t back = std::min(bytes, held_);
        held_ -= back;
        if (budget_) budget_->give_back(back);
    }

    executor_type get_executor() noexcept { return socket_.get_executor(); }
    next_layer_type& next_layer() noexcept { return socket_; }
    const next_layer_type& next_layer() const noexcept { return socket_; }

    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        return asio::async_initiate<Token, void(beast::error_code, std::size_t)>(
            [this](auto handler, const MutableBuffers& into) {
                auto executor = asio::get_associated_executor(handler, socket_.get_executor());
                socket_.async_read_some(
                    into, asio::bind_executor(executor, [this, into, handler = std::move(handler)](
                                                            beast::error_code ec, std::size_t n) mutable {
                        if (!ec && !scan(into, n)) {
                            ec = websocket::error::message_too_big;
                            n = 0;
                        }
                        std::move(handler)(ec, n);
                    }));
            },
            token, buffers);
    }

    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        return socket_.async_write_some(buffers, std::forward<Token>(token));
    }

private:
    template <class Buffers>
    bool scan(const Buffers& buffers, std::size_t n) {
        const std::uint64_t before = limit_.data_bytes();
        for (auto it = asio::buffer_sequence_begin(buffers);
             it != asio::buffer_sequence_end(buffers) && n > 0; ++it) {
            const asio::const_buffer piece = *it;
            const std::size_t take = std::min(n, piece.size());
            if (!limit_.feed(static_cast<const unsigned char*>(piece.data()), take)) return false;
            n -= take;
        }
        const std::uint64_t arrived = limit_.data_bytes() - before;
        if (budget_ && !budget_->try_take(arrived)) return false;
        held_ += arrived;
        return true;
    }

    tcp::socket socket_;
    FrameSizeLimit limit_;
    std::shared_ptr<BufferBudget> budget_;
    std::uint64_t held_ = 0;  // taken from the budget, not yet released
};

// The WebSocket closing handshake tears down the TCP socket underneath.
template <class Handler>
void async_teardown(beast::role_type role, FrameLimitedSocket& socket, Handler&& handler) {
    websocket::async_teardown(role, socket.next_layer(), std::forward<Handler>(handler));
}
inline void teardown(beast::role_type role, FrameLimitedSocket& socket, beast::error_code& ec) {
    websocket::teardown(role, socket.next_layer(), ec);
}

using WebSocketStream = websocket::stream<FrameLimitedSocket>;

// What the server keeps of a page connection: a way to end it at shutdown.
class PageConnectionControl {
public:
    virtual ~PageConnectionControl() = default;
    virtual void end() = 0;
};

// Server thread: answers the admitted upgrade request with 101 and, once
// that is written, serves the page until the connection ends.
std::shared_ptr<PageConnectionControl> start_page_connection(tcp::socket socket, Request request,
                                                             std::shared_ptr<ServerState> state);

}  // namespace varek::kalidraw_net
