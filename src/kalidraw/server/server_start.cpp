/*
 * Starts the drawing server: it binds a loopback listener on a port the system picks, makes it
 * non-blocking, reads back the bound address, draws the random token, builds the shared
 * ServerState and hands the listener to a new server thread. Each failing step returns a
 * ServerStartError naming that step with the system's message, and FdGuard closes the listener on
 * every early return. ServerHandle then owns the thread. Its destructor raises the stop signal,
 * closes both latest-value channels and joins the thread, and its two senders publish focus
 * requests and draw configs.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "kalidraw/server/server_state.h"
#include "util/thread_name.h"

namespace varek {
namespace {

constexpr std::size_t TOKEN_BYTES = 16;

// Turns an errno value into the system's usual description through the generic category.
std::string system_message(int error) {
    return std::generic_category().message(error);
}

// Closes the descriptor unless released.
class FdGuard {
public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor over and leaves -1 behind, so the destructor then closes nothing.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

std::string SocketAddress::to_string() const {
    if (ip.find(':') != std::string::npos) return "[" + ip + "]:" + std::to_string(port);
    return ip + ":" + std::to_string(port);
}

std::string ServerStartError::to_string() const {
    const char* prefix = "";
    switch (kind) {
        case Kind::Bind:
            prefix = "failed to bind Kalidraw server: ";
            break;
        case Kind::Configure:
            prefix = "failed to configure Kalidraw listener: ";
            break;
        case Kind::LocalAddr:
            prefix = "failed to read Kalidraw server address: ";
            break;
        case Kind::Token:
            prefix = "failed to draw Kalidraw server token: ";
            break;
        case Kind::Spawn:
            prefix = "failed to spawn Kalidraw server thread: ";
            break;
    }
    // The kind picks the prefix, so a Bind failure with "Address already in use" reads "failed to
    // bind Kalidraw server: Address already in use".
    return prefix + system_message;
}

std::optional<std::string> draw_server_token() {
    unsigned char bytes[TOKEN_BYTES];
    std::size_t filled = 0;
    // getrandom may fill fewer bytes than asked, so the loop asks again for the remainder until
    // all 16 are in. An interrupted call is retried, and any other error yields nothing.
    while (filled < TOKEN_BYTES) {
        const ssize_t got = ::getrandom(bytes + filled, TOKEN_BYTES - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string token;
    token.reserve(2 * TOKEN_BYTES);
    // Each byte becomes two digits, high nibble first, so 0xa7 becomes "a7" and 16 bytes give 32
    // characters.
    for (const unsigned char b : bytes) {
        token += HEX[b >> 4];
        token += HEX[b & 0xf];
    }
    return token;
}

ServerStartResult start_server(ServerConfig config, std::shared_ptr<KalidrawMetrics> metrics,
                               HideSender hide_sender, ServerLimits limits) {
    using Kind = ServerStartError::Kind;

    // Every early return below closes this socket through the guard, and SOCK_CLOEXEC keeps it out
    // of child processes.
    FdGuard listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.get() < 0) return ServerStartError{Kind::Bind, system_message(errno)};
    const int reuse = 1;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in bind_to{};
    bind_to.sin_family = AF_INET;
    bind_to.sin_port = 0;  // the system picks a free port
    bind_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding only the loopback address keeps other machines from reaching the server. A failure
    // in bind or in listen is reported as the Bind kind.
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&bind_to), sizeof bind_to) != 0 ||
        ::listen(listener.get(), SOMAXCONN) != 0) {
        return ServerStartError{Kind::Bind, system_message(errno)};
    }

    // The asynchronous accepts on the server thread expect a non-blocking listener.
    const int flags = ::fcntl(listener.get(), F_GETFL);
    if (flags < 0 || ::fcntl(listener.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
        return ServerStartError{Kind::Configure, system_message(errno)};
    }

    // Port 0 was bound, so the real port is known only by asking the kernel.
    sockaddr_in bound{};
    socklen_t bound_size = sizeof bound;
    if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&bound), &bound_size) != 0) {
        return ServerStartError{Kind::LocalAddr, system_message(errno)};
    }
    char ip_text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &bound.sin_addr, ip_text, sizeof ip_text);
    SocketAddress address{ip_text, ntohs(bound.sin_port)};

    // No weak fallback: without the secure source the server does not start.
    auto token = draw_server_token();
    // errno still holds getrandom's error, because draw_server_token returns right after seeing
    // it.
    if (!token) return ServerStartError{Kind::Token, system_message(errno)};

    // Each writer stays with the handle and each subscriber goes into the shared state. Focus
    // starts at count 0 and drawing at the default config.
    auto [draw_writer, draw_subscriber] = DrawConfigChannel::make(default_draw_config());
    auto [focus_writer, focus_subscriber] = FocusChannel::make(0);

    auto state = std::make_shared<ServerState>(draw_subscriber, focus_subscriber);
    state->token = *token;
    state->address = address;
    state->mode = bridge_mode_for(config);
    state->config = std::move(config);
    state->metrics = std::move(metrics);
    state->hide_sender = std::move(hide_sender);
    state->limits = limits;
    // Replaces ServerState's default-sized budget with one sized by the caller's limits.
    state->buffers = std::make_shared<BufferBudget>(limits.buffered_bytes);

    auto stop = std::make_shared<StopSignal>();
    std::thread thread;
    try {
        // The thread gets the raw descriptor, not the guard, and server_thread_main closes it in
        // every case.
        thread = std::thread([fd = listener.get(), state, stop] {
            name_current_thread("varek-kalidraw-server");
            server_thread_main(fd, state, stop);
        });
    } catch (const std::system_error& e) {
        // A failed spawn throws system_error. The guard still owns the descriptor at this point
        // and closes it.
        return ServerStartError{Kind::Spawn, e.code().message()};
    }
    // Releasing only after the thread exists means the descriptor is closed once, by the guard or
    // by the server thread but never both.
    listener.release();  // the server thread owns it now
    return std::make_unique<ServerHandle>(std::move(address), *token, std::move(state),
                                          std::move(draw_writer), std::move(focus_writer), std::move(stop),
                                          std::move(thread));
}

ServerHandle::ServerHandle(SocketAddress address, std::string token, std::shared_ptr<ServerState> state,
                           DrawConfigChannel::Writer draw_config_sender, FocusChannel::Writer focus_sender,
                           std::shared_ptr<StopSignal> stop, std::thread server_thread)
    : address_(std::move(address)),
      token_(std::move(token)),
      state_(std::move(state)),
      draw_config_sender_(std::move(draw_config_sender)),
      focus_sender_(std::move(focus_sender)),
      stop_(std::move(stop)),
      server_thread_(std::move(server_thread)) {}

ServerHandle::~ServerHandle() {
    // The stop signal goes first so the loop stops accepting and winds down. Closing the channels
    // then ends the page connections, and only then is the join made.
    stop_->request();
    // Closing both channels ends every page connection at its next wait.
    draw_config_sender_.reset();
    focus_sender_.reset();
    // The server stops within GRACEFUL_STOP_LIMIT; wait for its thread so
    // nothing of it outlives the plug-in library.
    if (server_thread_.joinable()) server_thread_.join();
}

void ServerHandle::request_focus() {
    // Incrementing makes every request a value different from the previous one, so a repeated
    // request is still a change.
    if (focus_sender_) focus_sender_->modify([](std::uint64_t& count) { ++count; });
}

void ServerHandle::set_draw_config(DrawConfig config) {
    if (draw_config_sender_) draw_config_sender_->publish(std::move(config));
}

}  // namespace varek
