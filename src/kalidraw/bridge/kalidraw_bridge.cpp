/*
 * Runs the drawing bridge on its own thread and connects it to the editor's handle through two
 * shared objects. BridgeInbox carries requests and page hide signals in, and BridgeStatusSlot
 * carries the newest status out. spawn_kalidraw_bridge builds both, starts the thread with a copy
 * of the initial status and gives the handle the same copy. BridgeThread takes one item at a time,
 * applies it to its own BridgeStatus, starts the server through ensure_server when first needed,
 * and publishes the whole status. The handle's destructor queues Shutdown, marks the editor gone
 * and joins; by then the thread has set receiver_gone and released the server.
 */
#include "kalidraw/bridge/kalidraw_bridge.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <random>

#include "kalidraw/bridge/launch.h"
#include "kalidraw/server/server_state.h"
#include "util/thread_name.h"

namespace varek {

// The bridge thread's two incoming channels in one place, so it can sleep on
// both: requests from the editor (in order) and hide signals from pages.
struct BridgeInbox {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<BridgeRequest> requests;
    // Hide signals are counted rather than queued, because each one only hides the panel; several
    // arriving together are consumed one per loop turn.
    std::size_t hide_signals = 0;
    bool editor_gone = false;    // the handle's sending end is gone
    bool receiver_gone = false;  // the bridge thread no longer listens

    bool push_request(BridgeRequest request) {
        {
            std::lock_guard lock(mutex);
            // Once the thread has stopped listening, false tells the caller the request was not
            // queued.
            if (receiver_gone) return false;
            requests.push_back(std::move(request));
        }
        // Notifying after the lock is released lets the woken thread take the mutex at once.
        wake.notify_one();
        return true;
    }
    void push_hide() {
        {
            std::lock_guard lock(mutex);
            if (receiver_gone) return;
            ++hide_signals;
        }
        wake.notify_one();
    }
};

// Statuses published by the bridge thread; the handle takes the newest.
struct BridgeStatusSlot {
    std::mutex mutex;
    // Holds a status the handle has not taken yet; the handle empties it when taking it, so an
    // empty slot means nothing is newer than the handle's copy.
    std::optional<BridgeStatus> newest;
    // Counts every publish, including those the handle has already absorbed; it only grows.
    std::atomic<std::uint64_t> published{0};
};

namespace {

constexpr std::uint64_t LAST_CHANNEL = KALIDRAW_CHANNELS - 1;

class BridgeThread {
public:
    BridgeThread(ServerConfig config, std::shared_ptr<KalidrawMetrics> metrics,
                 std::shared_ptr<BridgeInbox> inbox, std::shared_ptr<BridgeStatusSlot> status_slot,
                 BridgeStatus initial)
        : config_(std::move(config)),
          metrics_(std::move(metrics)),
          inbox_(std::move(inbox)),
          status_slot_(std::move(status_slot)),
          status_(std::move(initial)),
          random_(std::random_device{}()) {
        // The callback keeps only a weak reference, so a hide arriving after every owner has
        // released the inbox does nothing and does not keep the inbox alive.
        hide_sender_ = [weak = std::weak_ptr<BridgeInbox>(inbox_)] {
            if (auto inbox = weak.lock()) inbox->push_hide();
        };
    }

    void run() {
        // The handle starts with the initial status, so nothing is published
        // until it changes: a count that moved for the same status would
        // bring the editor a frame that shows nothing new, whenever this
        // thread first got to run.
        while (true) {
            std::optional<BridgeRequest> request;
            bool hide = false;
            {
                std::unique_lock lock(inbox_->mutex);
                // The predicate is rechecked on every wakeup, so only a request, a hide signal or
                // a departed editor ends the wait.
                inbox_->wake.wait(lock, [&] {
                    return !inbox_->requests.empty() || inbox_->hide_signals > 0 || inbox_->editor_gone;
                });
                const bool has_request = !inbox_->requests.empty();
                const bool has_hide = inbox_->hide_signals > 0;
                // When a hide and a request are both waiting, a coin flip from random_ decides
                // which is taken first; requests themselves are always taken in order.
                if (has_hide && (!has_request || random_() % 2 == 0)) {
                    --inbox_->hide_signals;
                    hide = true;
                } else if (has_request) {
                    request = std::move(inbox_->requests.front());
                    inbox_->requests.pop_front();
                } else {
                    break;  // the editor went away without Shutdown
                }
            }
            // A hide only clears visibility and publishes; no request handling or launcher reaping
            // follows.
            if (hide) {
                status_.visible = false;
                publish();
                continue;
            }
            // Shutdown leaves the loop before anything more is published.
            if (std::holds_alternative<bridge_request::Shutdown>(*request)) break;
            handle(std::move(*request));
            // Exited browser launchers are collected after each request, so launches started by
            // OpenPage are not left behind.
            reap_browser_launchers();
            publish();
        }
        {
            std::lock_guard lock(inbox_->mutex);
            // From here push_request refuses new requests, push_hide drops signals, and anything
            // still queued is discarded.
            inbox_->receiver_gone = true;
            inbox_->requests.clear();
        }
        server_.reset();  // stops the server and joins its thread
    }

private:
    void publish() {
        {
            std::lock_guard lock(status_slot_->mutex);
            status_slot_->newest = status_;
        }
        // The count is raised only after the slot holds the status, with release order, so a
        // reader that loads the count with acquire and then takes the status gets one at least
        // this new.
        status_slot_->published.fetch_add(1, std::memory_order_release);
    }

    void handle(BridgeRequest request) {
        using namespace bridge_request;
        if (auto* show = std::get_if<ShowPanel>(&request)) {
            status_.visible = true;
            // Channels beyond LAST_CHANNEL are clamped, so a request for a larger channel selects
            // the last one.
            status_.channel = std::min(show->channel, LAST_CHANNEL);
            ensure_server(config_, metrics_, hide_sender_, server_, status_);
        } else if (auto* open = std::get_if<OpenPage>(&request)) {
            status_.channel = std::min(open->channel, LAST_CHANNEL);
            auto url = ensure_server(config_, metrics_, hide_sender_, server_, status_);
            // When a page is already connected, the server is asked to bring it to the front
            // instead of opening another browser window; otherwise the fresh URL is opened.
            if (server_ && server_->state()->connected_pages->load() > 0) {
                server_->request_focus();
            } else if (url) {
                // The launch failure is stored after ensure_server has cleared the error, so it
                // reaches this publish.
                if (auto failure = open_in_browser(*url)) status_.error = std::move(*failure);
            }
        } else if (auto* set = std::get_if<SetChannel>(&request)) {
            const std::uint64_t channel = std::min(set->channel, LAST_CHANNEL);
            status_.channel = channel;
            // The running server learns the channel directly; the launch URL is rebuilt only when
            // a server identity is known.
            if (server_) server_->state()->selected_channel.store(channel);
            if (status_.server) status_.launch_url = build_launch_url(config_, *status_.server, channel);
        } else if (std::holds_alternative<HidePanel>(request)) {
            status_.visible = false;
        } else if (auto* draw = std::get_if<SetDrawConfig>(&request)) {
            // Without a running server the draw configuration is dropped.
            if (server_) server_->set_draw_config(std::move(draw->config));
        }
    }

    ServerConfig config_;
    std::shared_ptr<KalidrawMetrics> metrics_;
    std::shared_ptr<BridgeInbox> inbox_;
    std::shared_ptr<BridgeStatusSlot> status_slot_;
    BridgeStatus status_;
    HideSender hide_sender_;
    std::unique_ptr<ServerHandle> server_;
    std::minstd_rand random_;
};

}  // namespace

std::optional<std::string> ensure_server(const ServerConfig& config,
                                         const std::shared_ptr<KalidrawMetrics>& metrics,
                                         const HideSender& hide_sender, std::unique_ptr<ServerHandle>& server,
                                         BridgeStatus& status) {
    // A disabled configuration never starts a server; it clears the server details, hides the
    // panel and records an error for the editor.
    if (!config.enabled) {
        status.mode = BridgeMode::Disabled;
        status.server.reset();
        status.launch_url.reset();
        status.visible = false;
        status.error = "Kalidraw bridge is disabled";
        return std::nullopt;
    }
    status.mode = bridge_mode_for(config);
    if (!server) {
        auto started = start_server(config, metrics, hide_sender);
        // A start failure leaves the slot empty, so the next ShowPanel or OpenPage tries again.
        if (auto* failure = std::get_if<ServerStartError>(&started)) {
            status.server.reset();
            status.launch_url.reset();
            status.visible = false;
            status.error = failure->to_string();
            return std::nullopt;
        }
        server = std::move(std::get<std::unique_ptr<ServerHandle>>(started));
    }
    const std::uint64_t channel = std::min(status.channel, LAST_CHANNEL);
    // The selected channel is stored on every call, including for a server that was already
    // running.
    server->state()->selected_channel.store(channel);
    ServerInfo info{server->token(), server->address()};
    std::string url = build_launch_url(config, info, status.channel);
    status.server = std::move(info);
    status.launch_url = url;
    // Success clears any earlier error, including a previous start failure.
    status.error.reset();
    return url;
}

KalidrawBridgeHandle::KalidrawBridgeHandle(std::shared_ptr<BridgeInbox> inbox,
                                           std::shared_ptr<BridgeStatusSlot> status, BridgeStatus initial,
                                           std::optional<std::thread> thread)
    : inbox_(std::move(inbox)),
      status_(std::move(status)),
      latest_(std::move(initial)),
      thread_(std::move(thread)) {}

KalidrawBridgeHandle::~KalidrawBridgeHandle() {
    // Shutdown is queued behind any pending requests, so those are handled first; setting
    // editor_gone afterwards still wakes the thread even if the request was refused.
    send(bridge_request::Shutdown{});
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->editor_gone = true;
    }
    inbox_->wake.notify_one();
    // Without a thread there is nothing to join.
    if (thread_ && thread_->joinable()) thread_->join();
}

BridgeStatus KalidrawBridgeHandle::latest_status() const {
    // latest_mutex_ guards the cached copy across callers and is always taken before the slot's
    // mutex.
    std::lock_guard lock(latest_mutex_);
    {
        std::lock_guard slot_lock(status_->mutex);
        // The newest status is moved out and the slot emptied, so later calls return the cached
        // copy until the thread publishes again.
        if (status_->newest) latest_ = std::move(*status_->newest);
        status_->newest.reset();
    }
    return latest_;
}

std::uint64_t KalidrawBridgeHandle::statuses_published() const {
    return status_->published.load(std::memory_order_acquire);
}

void KalidrawBridgeHandle::send(BridgeRequest request) {
    // Without a thread the request is dropped here.
    if (!thread_) return;
    inbox_->push_request(std::move(request));
}

std::unique_ptr<KalidrawBridgeHandle> spawn_kalidraw_bridge(ServerConfig config,
                                                            std::shared_ptr<KalidrawMetrics> metrics) {
    auto inbox = std::make_shared<BridgeInbox>();
    auto status_slot = std::make_shared<BridgeStatusSlot>();
    BridgeStatus initial;
    initial.mode = bridge_mode_for(config);

    std::optional<std::thread> thread;
    try {
        // The thread gets its own shared owners of the inbox and the slot, plus a copy of initial
        // that matches the status the handle starts with.
        thread.emplace([config = std::move(config), metrics = std::move(metrics), inbox, status_slot,
                        initial]() mutable {
            name_current_thread("varek-kalidraw-bridge");
            BridgeThread bridge(std::move(config), std::move(metrics), inbox, status_slot, initial);
            bridge.run();
        });
    } catch (const std::system_error&) {
        // No thread: requests are dropped and the status stays the initial one.
        thread.reset();
    }
    return std::make_unique<KalidrawBridgeHandle>(std::move(inbox), std::move(status_slot),
                                                  std::move(initial), std::move(thread));
}

}  // namespace varek
