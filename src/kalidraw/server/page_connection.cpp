// One drawing page's WebSocket connection: greeting, then a metrics frame
// every 16 ms, DrawConfig and focus changes as they come, and the page's
// commands. One event is handled at a time and a connection never sends two
// messages at once.

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "kalidraw/protocol/kalidraw_command.h"
#include "kalidraw/protocol/server_message.h"
#include "kalidraw/server/asio_server.h"

namespace varek::kalidraw_net {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto METRICS_PERIOD = std::chrono::milliseconds(16);
constexpr std::uint64_t LAST_CHANNEL = KALIDRAW_CHANNELS - 1;
// After a page's close message the socket is torn down once the page closes
// its end; a page that never does is cut off after this long.
constexpr auto CLOSING_LIMIT = std::chrono::seconds(1);
// Capacity a page's receive buffer keeps between messages.
constexpr std::size_t KEPT_INBOX_BYTES = 64 * 1024;

class PageConnection : public PageConnectionControl, public std::enable_shared_from_this<PageConnection> {
public:
    PageConnection(tcp::socket socket, std::shared_ptr<ServerState> state)
        : ws_(std::move(socket), state->buffers),
          state_(std::move(state)),
          timer_(ws_.get_executor()),
          closing_timer_(ws_.get_executor()),
          handshake_timer_(ws_.get_executor()),
          random_(std::random_device{}()) {}

    void start(Request request) {
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, "VAReK"); }));
        ws_.read_message_max(WEBSOCKET_MAX_MESSAGE_BYTES);
        ws_.control_callback([weak = weak_from_this()](websocket::frame_type kind, beast::string_view) {
            if (kind != websocket::frame_type::close) return;
            if (auto self = weak.lock()) self->bound_closing();
        });
        // A peer that does not take the 101 answer is not left holding the connection.
        handshake_timer_.expires_after(state_->limits.request_time);
        handshake_timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock(); self && !ec) self->end();
        });
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            self->handshake_timer_.cancel();
            // A page that left during the upgrade was never counted.
            if (ec || self->ended_) {
                self->close_socket();
                return;
            }
            self->greet();
        });
    }

    void end() override {
        if (ended_) return;
        ended_ = true;
        streaming_ = false;
        timer_.cancel();
        closing_timer_.cancel();
        handshake_timer_.cancel();
        focus_updates_.reset();
        draw_updates_.reset();
        counted_.reset();
        close_socket();
    }

private:
    void close_socket() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).close(ignored);
    }

    // The handled message leaves the buffer and the server's budget; a large
    // one leaves no large buffer behind either.
    void drop_inbox() {
        ws_.next_layer().release(inbox_.size());
        inbox_.consume(inbox_.size());
        if (inbox_.capacity() > KEPT_INBOX_BYTES) inbox_.shrink_to_fit();
    }

    // The page sent its close message: the reply and the teardown wait for
    // the page to close its end, but never longer than CLOSING_LIMIT.
    void bound_closing() {
        closing_timer_.expires_after(CLOSING_LIMIT);
        closing_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->end();
        });
    }

    void greet() {
        counted_.emplace(state_->connected_pages);
        send(write_server_message(HelloMessage{}), [this] {
            send(write_server_message(CapabilitiesMessage{}), [this] {
                subscribe();
                DrawConfigMessage config{draw_updates_->take()};
                send(write_server_message(config), [this] {
                    streaming_ = true;
                    next_tick_ = Clock::now();
                    read_next();
                    pump();
                });
            });
        });
    }

    void subscribe() {
        draw_updates_.emplace(state_->draw_config_updates);
        focus_updates_.emplace(state_->focus_updates);
        focus_updates_->mark_seen();
        // Changes arrive on the bridge thread; the loop is woken through the mailbox.
        auto wake = [weak = weak_from_this(), mailbox = state_->mailbox] {
            mailbox->post([weak] {
                if (auto self = weak.lock()) self->pump();
            });
        };
        draw_updates_->set_watcher(wake);
        focus_updates_->set_watcher(wake);
    }

    // Sends one text message, then runs `then`; a failed send ends the connection.
    void send(std::string text, std::function<void()> then) {
        sending_ = true;
        outgoing_ = std::move(text);
        ws_.text(true);
        ws_.async_write(asio::buffer(outgoing_), [self = shared_from_this(), then = std::move(then)](
                                                     beast::error_code ec, std::size_t) {
            self->sending_ = false;
            if (self->ended_) return;
            if (ec) {
                self->end();
                return;
            }
            then();
        });
    }

    void read_next() {
        if (reading_ || received_ || ended_) return;
        reading_ = true;
        ws_.async_read(inbox_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->reading_ = false;
            if (self->ended_) return;
            self->received_ = true;
            self->receive_error_ = ec;
            self->received_text_ = self->ws_.got_text();
            self->pump();
        });
    }

    // Handles one ready event, starting from a random source so none starves.
    void pump() {
        if (ended_ || sending_ || !streaming_) return;
        const bool ready[4] = {
            Clock::now() >= next_tick_,
            draw_updates_->has_changed() || draw_updates_->is_closed(),
            focus_updates_->has_changed() || focus_updates_->is_closed(),
            received_,
        };
        const unsigned start = static_cast<unsigned>(random_() % 4);
        for (unsigned k = 0; k < 4; ++k) {
            const unsigned source = (start + k) % 4;
            if (!ready[source]) continue;
            switch (source) {
                case 0:
                    return send_metrics();
                case 1:
                    return send_draw_config();
                case 2:
                    return send_focus();
                default:
                    return handle_received();
            }
        }
        arm_timer();
    }

    void arm_timer() {
        if (timer_armed_) return;
        timer_armed_ = true;
        timer_.expires_at(next_tick_);
        timer_.async_wait([self = shared_from_this()](beast::error_code) {
            self->timer_armed_ = false;
            self->pump();
        });
    }

    // Ticks are due every 16 ms from the first; overdue ones follow one
    // another at once until the schedule is caught up.
    void send_metrics() {
        next_tick_ += METRICS_PERIOD;
        const MetricsFrame frame = state_->metrics ? state_->metrics->to_frame() : MetricsFrame{};
        send(write_server_message(MetricsFrameMessage{frame}), [this] { pump(); });
    }

    void send_draw_config() {
        if (!draw_updates_->has_changed()) return end();  // the writer is gone
        send(write_server_message(DrawConfigMessage{draw_updates_->take()}), [this] { pump(); });
    }

    void send_focus() {
        if (!focus_updates_->has_changed()) return end();
        focus_updates_->mark_seen();
        send(write_server_message(FocusWindowMessage{}), [this] { pump(); });
    }

    void handle_received() {
        received_ = false;
        if (receive_error_) return end();  // close message, error, end of stream, size limit
        if (!received_text_) {
            drop_inbox();
            read_next();
            return pump();
        }
        const std::string text = beast::buffers_to_string(inbox_.data());
        drop_inbox();
        const Result<KalidrawCommand> read = parse_kalidraw_command(text);
        std::optional<ServerMessage> reply;
        if (!read) {
            reply = ErrorMessage{std::string(INVALID_COMMAND_MESSAGE)};
        } else if (const auto* open = std::get_if<OpenCommand>(&*read)) {
            state_->selected_channel.store(std::min(open->channel, LAST_CHANNEL));
        } else if (const auto* select = std::get_if<SelectChannelCommand>(&*read)) {
            state_->selected_channel.store(std::min(select->channel, LAST_CHANNEL));
        } else if (const auto* ping = std::get_if<PingCommand>(&*read)) {
            reply = PongMessage{ping->id};
        } else {
            // navigate_back or close: the hide signal goes out before the reply.
            if (state_->hide_sender) state_->hide_sender();
            reply = BridgeStatusMessage{true, state_->mode, std::string(HIDE_REQUESTED_MESSAGE)};
        }
        if (!reply) {
            read_next();
            return pump();
        }
        send(write_server_message(*reply), [this] {
            read_next();
            pump();
        });
    }

    WebSocketStream ws_;
    std::shared_ptr<ServerState> state_;
    asio::steady_timer timer_;
    asio::steady_timer closing_timer_;
    asio::steady_timer handshake_timer_;
    std::minstd_rand random_;

    std::optional<ConnectedPageGuard> counted_;
    std::optional<DrawConfigChannel::Subscriber> draw_updates_;
    std::optional<FocusChannel::Subscriber> focus_updates_;

    bool streaming_ = false;
    bool ended_ = false;
    Clock::time_point next_tick_{};
    bool timer_armed_ = false;

    std::string outgoing_;
    bool sending_ = false;

    // Never larger than one message may be, so growth stops at the limit.
    beast::flat_buffer inbox_{WEBSOCKET_MAX_MESSAGE_BYTES};
    bool reading_ = false;
    bool received_ = false;
    bool received_text_ = false;
    beast::error_code receive_error_;
};

}  // namespace

std::shared_ptr<PageConnectionControl> start_page_connection(tcp::socket socket, Request request,
                                                             std::shared_ptr<ServerState> state) {
    auto connection = std::make_shared<PageConnection>(std::move(socket), std::move(state));
    connection->start(std::move(request));
    return connection;
}

}  // namespace varek::kalidraw_net
