#pragma once
// The drawing server: what its handlers share (ServerState), the bridge
// thread's owning handle (ServerHandle) and how it is started.
//
// The server listens on 127.0.0.1 at a port the system picks and admits only
// requests carrying its per-run token. It runs on its own thread
// "varek-kalidraw-server" with a single-threaded event loop; dropping the
// handle stops it gracefully within a bounded time and joins the thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "engine/synth/metrics.h"
#include "kalidraw/draw_config.h"
#include "kalidraw/protocol/bridge_mode.h"
#include "kalidraw/server/latest_value.h"
#include "kalidraw/server/loop_mailbox.h"
#include "kalidraw/server/server_config.h"
#include "kalidraw/server/server_limits.h"

namespace varek {

struct SocketAddress {
    std::string ip;  // "127.0.0.1"
    std::uint16_t port = 0;

    // "a.b.c.d:port", or "[v6]:port". Any thread.
    std::string to_string() const;
    bool operator==(const SocketAddress&) const = default;
};

// One unit signal from a page asking the editor to hide the drawing panel.
// Never blocks; dropped silently when the bridge thread is gone.
using HideSender = std::function<void()>;

using DrawConfigChannel = LatestValue<DrawConfig>;
using FocusChannel = LatestValue<std::uint64_t>;

// Counts connected pages for as long as it lives.
class ConnectedPageGuard {
public:
    explicit ConnectedPageGuard(std::shared_ptr<std::atomic<std::uint64_t>> count)
        : count_(std::move(count)) {
        count_->fetch_add(1);
    }
    ~ConnectedPageGuard() { count_->fetch_sub(1); }
    ConnectedPageGuard(const ConnectedPageGuard&) = delete;
    ConnectedPageGuard& operator=(const ConnectedPageGuard&) = delete;

private:
    std::shared_ptr<std::atomic<std::uint64_t>> count_;
};

// Shared by the handle, the request handlers and every page connection.
// Fixed at creation apart from the atomics and the subscriptions.
struct ServerState {
    std::string token;  // 32 lowercase hex digits
    SocketAddress address;
    ServerConfig config;
    std::shared_ptr<KalidrawMetrics> metrics;
    HideSender hide_sender;
    std::shared_ptr<std::atomic<std::uint64_t>> connected_pages =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    DrawConfigChannel::Subscriber draw_config_updates;
    FocusChannel::Subscriber focus_updates;
    std::atomic<std::uint64_t> selected_channel{0};
    BridgeMode mode = BridgeMode::WebView;
    ServerLimits limits;
    // Bytes buffered from peers and for file answers, under limits.buffered_bytes.
    std::shared_ptr<BufferBudget> buffers = std::make_shared<BufferBudget>(ServerLimits{}.buffered_bytes);
    // Wakes the server's event loop from other threads.
    std::shared_ptr<LoopMailbox> mailbox = std::make_shared<LoopMailbox>();

    ServerState(DrawConfigChannel::Subscriber draw, FocusChannel::Subscriber focus)
        : draw_config_updates(std::move(draw)), focus_updates(std::move(focus)) {}
};

// Why a server could not start. The display text is the step's fixed prefix
// followed by the system's message.
struct ServerStartError {
    enum class Kind { Bind, Configure, LocalAddr, Token, Spawn };
    Kind kind = Kind::Bind;
    std::string system_message;

    std::string to_string() const;
};

// One-shot stop signal from the handle to the server thread.
class StopSignal {
public:
    // Any thread: raises the signal once and wakes the listener, if any.
    void request() {
        std::lock_guard lock(mutex_);
        if (requested_) return;
        requested_ = true;
        if (listener_) listener_();
    }
    // Server thread: `listener` runs on the requesting thread when the signal
    // is raised, at once when it already was. Pass nullptr to stop listening.
    void listen(std::function<void()> listener) {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
        if (requested_ && listener_) listener_();
    }

private:
    std::mutex mutex_;
    bool requested_ = false;
    std::function<void()> listener_;
};

// How long a stop waits for requests in progress before closing every socket.
inline constexpr std::chrono::milliseconds GRACEFUL_STOP_LIMIT{2000};

// The bridge thread's handle of one running server. Not copyable. Dropping it
// stops the server: the stop signal is sent, both latest-value channels close
// (so page connections end), and the server thread is joined; the stop is
// bounded by GRACEFUL_STOP_LIMIT.
class ServerHandle {
public:
    ServerHandle(SocketAddress address, std::string token, std::shared_ptr<ServerState> state,
                 DrawConfigChannel::Writer draw_config_sender, FocusChannel::Writer focus_sender,
                 std::shared_ptr<StopSignal> stop, std::thread server_thread);
    ServerHandle(const ServerHandle&) = delete;
    ServerHandle& operator=(const ServerHandle&) = delete;
    ~ServerHandle();

    const SocketAddress& address() const { return address_; }
    const std::string& token() const { return token_; }
    const std::shared_ptr<ServerState>& state() const { return state_; }

    // Bridge thread: every connected page is asked to bring its window to the front.
    void request_focus();
    // Bridge thread: every connected page receives `config`.
    void set_draw_config(DrawConfig config);

private:
    SocketAddress address_;
    std::string token_;
    std::shared_ptr<ServerState> state_;
    std::optional<DrawConfigChannel::Writer> draw_config_sender_;
    std::optional<FocusChannel::Writer> focus_sender_;
    std::shared_ptr<StopSignal> stop_;
    std::thread server_thread_;
};

using ServerStartResult = std::variant<std::unique_ptr<ServerHandle>, ServerStartError>;

// Bridge thread: binds 127.0.0.1:0, draws the token, builds the shared state
// and starts the server thread; returns as soon as the thread exists.
ServerStartResult start_server(ServerConfig config, std::shared_ptr<KalidrawMetrics> metrics,
                               HideSender hide_sender, ServerLimits limits = {});

// 32 lowercase hex digits from 16 bytes of the system's secure random
// source, or nothing when that source fails. Any thread.
std::optional<std::string> draw_server_token();

// The server thread's body: runs the event loop on the listening socket
// until the stop signal; closes `listen_fd` in every case. Server thread.
void server_thread_main(int listen_fd, std::shared_ptr<ServerState> state, std::shared_ptr<StopSignal> stop);

}  // namespace varek
