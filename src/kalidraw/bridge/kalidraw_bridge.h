#pragma once
// The editor's side of the drawing bridge. spawn_kalidraw_bridge starts the
// bridge thread "varek-kalidraw-bridge", which owns the local server: it
// starts it when the page is first wanted (ShowPanel, OpenPage), keeps it
// until the thread ends, and opens the page in the system browser. The
// editor sends requests without waiting and reads the newest status each
// frame; releasing the handle shuts the thread (and the server) down and
// waits for it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/synth/metrics.h"
#include "kalidraw/bridge/bridge_messages.h"
#include "kalidraw/server/server_config.h"

namespace varek {

struct BridgeInbox;
struct BridgeStatusSlot;

class KalidrawBridgeHandle {
public:
    KalidrawBridgeHandle(std::shared_ptr<BridgeInbox> inbox, std::shared_ptr<BridgeStatusSlot> status,
                         BridgeStatus initial, std::optional<std::thread> thread);
    KalidrawBridgeHandle(const KalidrawBridgeHandle&) = delete;
    KalidrawBridgeHandle& operator=(const KalidrawBridgeHandle&) = delete;
    // GUI thread: sends Shutdown and waits until the bridge thread has ended.
    ~KalidrawBridgeHandle();

    // GUI thread (any thread): a copy of the newest status; never waits
    // longer than a short critical section.
    BridgeStatus latest_status() const;
    // Any thread. How many statuses the bridge thread has published: a
    // reader that saw this count and sees it again has the newest status.
    std::uint64_t statuses_published() const;

    // GUI thread (any thread): queues the request without waiting; dropped
    // silently when the bridge thread is gone.
    void send(BridgeRequest request);

private:
    std::shared_ptr<BridgeInbox> inbox_;
    std::shared_ptr<BridgeStatusSlot> status_;
    mutable std::mutex latest_mutex_;
    mutable BridgeStatus latest_;
    std::optional<std::thread> thread_;
};

// GUI thread, when the editor is built: starts the bridge thread with the
// configuration and the instance's metrics. Never fails: without a thread,
// requests are dropped and the status stays the initial one.
std::unique_ptr<KalidrawBridgeHandle> spawn_kalidraw_bridge(ServerConfig config,
                                                            std::shared_ptr<KalidrawMetrics> metrics);

class ServerHandle;

// Bridge thread: makes sure a server runs (starting one when the slot is
// empty), updates the status in place and returns the launch URL for the
// status channel, or nothing when no server could run.
std::optional<std::string> ensure_server(const ServerConfig& config,
                                         const std::shared_ptr<KalidrawMetrics>& metrics,
                                         const HideSender& hide_sender, std::unique_ptr<ServerHandle>& server,
                                         BridgeStatus& status);

}  // namespace varek
