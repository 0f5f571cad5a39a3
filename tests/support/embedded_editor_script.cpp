/*
 * Shared steps for tests that embed the editor in an X11 host window driven by a GUI run loop.
 * IdleSocketHost polls for the embedded child's window requests and serves them from an idle
 * callback. The check functions run the loop while watching frame counts and the host window's
 * pixels. zoom_up_and_down finds the zoom buttons in a separate top-level editor, clicks them in
 * the embedded one with xdotool, and waits for the window sizes to settle.
 */
#include "support/embedded_editor_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "support/editor/instrument_widget_place.h"

namespace varek::test {

using namespace std::chrono_literals;

namespace {

// Whether the screen shows anything but black there.
bool drawn(RgbaPixel pixel) {
    // A pixel counts as drawn when any colour channel is above zero.
    return pixel.r != 0 || pixel.g != 0 || pixel.b != 0;
}

}  // namespace

IdleSocketHost::IdleSocketHost(GuiRunLoop& loop, X11HostWindow& window) : loop_(loop), window_(window) {
    // Redirection starts before the timer so that requests are intercepted from the first tick.
    window_.redirect_children();
    timer_ = loop_.add_timer(16ms, [this] {
        // The exchange keeps at most one idle callback pending; serving_ is reset before serving,
        // so requests that arrive meanwhile schedule another.
        if (window_.take_child_requests() && !std::exchange(serving_, true)) {
            loop_.post_idle([this] {
                serving_ = false;
                window_.serve_child_requests();
            });
        }
    });
}

IdleSocketHost::~IdleSocketHost() {
    // Removing the timer stops its callback from reaching this object after destruction.
    loop_.remove_timer(timer_);
}

void expect_hidden_host_window_draws_nothing(GuiRunLoop& loop, X11HostWindow& host_window,
                                             const std::function<std::uint64_t()>& frames) {
    // The steps go by on screen.
    const std::uint64_t opened = frames();
    // Waits, for up to 20 s, until ten frames past the count at opening have been drawn.
    ASSERT_TRUE(loop.run_until([&] { return frames() >= opened + 10; }, 20s));

    host_window.hide();
    loop.run_for(100ms);  // the editor hears of it
    // Counted after the 100 ms wait; the count must then stay the same for 1.5 s.
    const std::uint64_t hidden = frames();
    loop.run_for(1500ms);
    EXPECT_EQ(frames(), hidden) << "a hidden editor drew";

    host_window.show();
    // The news reaches the editor's connection; then one tick draws.
    std::this_thread::sleep_for(20ms);
    loop.fire_everything();
    // Exactly one frame must come from firing the pending work once.
    EXPECT_EQ(frames(), hidden + 1);
    EXPECT_TRUE(loop.run_until([&] { return frames() >= hidden + 5; }, 20s));
}

void zoom_up_and_down(GuiRunLoop& loop, X11HostWindow& host_window, const IdleSocketHost& socket,
                      const std::function<std::pair<std::uint32_t, std::uint32_t>()>& reported_size) {
    using Size = std::pair<std::uint32_t, std::uint32_t>;
    // opened_at is in pixels at zoom 1 and is used for the first click; up and down are in points
    // and are scaled by the zoom in effect.
    const auto opened_at = instrument_widget_centre("125%##zoom");
    const auto up = instrument_widget_point("125%##zoom");
    const auto down = instrument_widget_point("100%##zoom");
    ASSERT_TRUE(opened_at && up && down) << "no zoom buttons drawn";
    auto at = [](std::pair<float, float> point, float zoom) {
        return std::pair(int(std::lround(point.first * zoom)), int(std::lround(point.second * zoom)));
    };
    auto settled_at = [&](Size size) {
        return loop.run_until(
            [&] {
                // Settled means no posted or idle work, no requests being served, and the child at
                // the expected size.
                return loop.posted() == 0 && loop.idle_posted() == 0 && !socket.serving() &&
                       host_window.child_size() == size;
            },
            20s);
    };
    ASSERT_TRUE(
        loop.run_until([&] { return drawn(host_window.pixel(opened_at->first, opened_at->second)); }, 20s));
    loop.run_for(200ms);  // the window fits its zoom

    const struct {
        Size size;
        std::pair<int, int> corner;
    } zooms[] = {{{1900, 1175}, {1890, 1165}}, {{1520, 940}, {1510, 930}}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // After the first click the window is at 125%, so the 100% button is aimed at its point
        // times 1.25; in the second round the 125% button is aimed at zoom 1.
        const std::pair<int, int> clicks[] = {round == 0 ? *opened_at : at(*up, 1.f), at(*down, 1.25f)};
        for (int i = 0; i < 2; ++i) {
            const auto& zoom = zooms[i];
            ASSERT_TRUE(xdotool_click(clicks[i].first, clicks[i].second));
            ASSERT_TRUE(settled_at(zoom.size))
                << host_window.child_size().first << " x " << host_window.child_size().second;
            // It stays there, says so, and draws out to its corner.
            loop.run_for(300ms);
            EXPECT_EQ(host_window.child_size(), zoom.size);
            // The editor's own reported size must agree with the host window's.
            EXPECT_EQ(reported_size(), zoom.size);
            EXPECT_TRUE(loop.run_until(
                [&] { return drawn(host_window.pixel(zoom.corner.first, zoom.corner.second)); }, 20s));
        }
    }
}

}  // namespace varek::test
