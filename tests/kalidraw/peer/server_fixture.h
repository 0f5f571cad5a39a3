/*
 * Starts one server per fixture with a shared metrics record and a hide callback that bumps a
 * shared counter, so a test can feed metrics and count hides while the server runs. A failed start
 * becomes a non-fatal test failure and leaves handle null; every accessor dereferences handle, so
 * none may be used after such a failure.
 */
#pragma once
// A running drawing server for tests, with its metrics record and a count of
// the hide signals its pages sent.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "kalidraw/peer/raw_peer.h"
#include "kalidraw/server/server_state.h"

namespace varek::test {

struct RunningServer {
    std::shared_ptr<KalidrawMetrics> metrics = std::make_shared<KalidrawMetrics>();
    std::shared_ptr<std::atomic<int>> hides = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<ServerHandle> handle;

    explicit RunningServer(ServerConfig config = {}, ServerLimits limits = {}) {
        // The lambda holds its own copy of the shared_ptr, so the counter lives as long as the
        // callback does, even if the server outlives this fixture.
        auto started = start_server(
            std::move(config), metrics, [hides = hides] { ++*hides; }, limits);
        if (auto* error = std::get_if<ServerStartError>(&started)) {
            ADD_FAILURE() << error->to_string();
            return;
        }
        handle = std::move(std::get<std::unique_ptr<ServerHandle>>(started));
    }

    std::uint16_t port() const { return handle->address().port; }
    const std::string& token() const { return handle->token(); }
    ServerState& state() const { return *handle->state(); }
    std::uint64_t pages() const { return state().connected_pages->load(); }
    std::string ws_target() const { return "/ws?token=" + token(); }
};

}  // namespace varek::test
