/*
 * Tests the editor's zoom: two pure helpers that turn a window size into a zoom factor and a zoom
 * into a host window size, and how the editor state switches between automatic and picked zoom
 * frame by frame. The cases imply a design size of 1520 by 940, so every expected value is a ratio
 * of that. Through the harness, the window size sets ui_scale until auto_scale_off is stored and a
 * zoom_request is placed. The next frame consumes that request, sends it to the host as a resize
 * and stores it in the parameters' window state.
 */
#include "editor/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/abandon.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::ResizeRequest;

// Inputs that are not finite numbers, fed to both helpers and to the request path.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

TEST(Zoom, TheFittingFactorIsTheDesignsScaleHeldToItsLimits) {
    struct Case {
        float width, height, zoom;
        std::optional<float> expected;
    };
    // Width and height are in the window's units at the given zoom, so the physical size is their
    // product with it: 1520 at 0.5 is 760 wide, and 760 / 1520 = 0.5. For the new instance, 1080 /
    // 1520 = 0.711 and 664 / 940 = 0.706, so the height decides.
    const Case cases[] = {
        {760, 470, 1.0f, 0.5f},            // half the design
        {1520, 940, 0.5f, 0.5f},           // the same window, already zoomed: stays
        {3040, 1880, 1.0f, 1.0f},          // larger than the design: at most 1
        {100, 80, 1.0f, 0.3f},             // tiny: at least 0.3
        {1520, 470, 1.0f, 0.5f},           // the tighter side wins
        {1080, 664, 1.0f, 664.f / 940.f},  // a new instance's window
        {1, 940, 1.0f, std::nullopt},
        {1520, 940, 0.0f, std::nullopt},
        {NaN, 940, 1.0f, std::nullopt},
        {1520, 940, NaN, std::nullopt},
        {INF, INF, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const auto got = fitting_zoom(c.width, c.height, c.zoom);
        // Presence is checked with ASSERT first, so the dereference below never touches an empty
        // optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.width << "x" << c.height << " @" << c.zoom;
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.expected) << c.width << "x" << c.height << " @" << c.zoom;
        }
    }
}

TEST(Zoom, TheDesignWindowIsRoundedAndHeldToItsRange) {
    // Each side is the design side times the zoom: 1520 × 1.25 = 1900 and 940 × 1.25 = 1175.
    EXPECT_EQ(design_window_size(1.25f), (WindowSize{1900, 1175}));
    EXPECT_EQ(design_window_size(0.8f), (WindowSize{1216, 752}));
    EXPECT_EQ(design_window_size(1.5f), (WindowSize{2280, 1410}));
    // 1520 x 0.0003 = 0.456 rounds to 0, 940 x 0.0005 = 0.47 too, halves go up.
    EXPECT_EQ(design_window_size(1.f / 3040.f), (WindowSize{1, 0}));
    // A NaN or negative zoom gives 0 by 0.
    EXPECT_EQ(design_window_size(NaN), (WindowSize{0, 0}));
    EXPECT_EQ(design_window_size(-2.f), (WindowSize{0, 0}));
    // 1520 × 1e10 is far past 2^32 − 1, so both sides stop at the largest 32-bit value.
    EXPECT_EQ(design_window_size(1e10f), (WindowSize{4294967295u, 4294967295u}));
}

TEST(Zoom, TheWindowDrivesTheZoomUntilTheUserPicksOne) {
    struct Case {
        float width, height, zoom;
    };
    // One window at half the design, one large enough to clamp at 1, and one small enough to clamp
    // at 0.3 (200 / 1520 ≈ 0.13).
    for (const Case c : {Case{760, 470, 0.5f}, Case{3000, 2000, 1.0f}, Case{200, 100, 0.3f}}) {
        EditorHarness h({.window_width = c.width, .window_height = c.height});
        h.frame(3);
        EXPECT_FLOAT_EQ(*h.state().ui_scale->lock(), c.zoom) << c.width;
        EXPECT_FLOAT_EQ(h.shell().zoom_factor, c.zoom) << c.width;
        // Set once; the next frames see the window at that zoom and agree.
        EXPECT_LE(h.shell().zoom_changes.size(), 2u) << c.width;
        // Automatic zoom follows the window and asks the host for no resize.
        EXPECT_TRUE(h.shell().resize_requests.empty());
    }
}

TEST(Zoom, APickedZoomResizesTheHostWindowAndEndsAutoZoom) {
    EditorHarness h({.window_width = 1080, .window_height = 664});
    h.frame();
    // What the sidebar's zoom buttons do.
    h.state().auto_scale_off->store(true);
    *h.state().zoom_request->lock() = 1.25f;
    // This one frame consumes the request; the resize, the stored window state, the scale and the
    // cleared request all follow from it.
    h.frame();

    EXPECT_EQ(h.shell().resize_requests, (std::vector<ResizeRequest>{{1900, 1175}}));
    EXPECT_EQ(h.state().params->editor_window_state.width.load(), 1900u);
    EXPECT_EQ(h.state().params->editor_window_state.height.load(), 1175u);
    EXPECT_FLOAT_EQ(*h.state().ui_scale->lock(), 1.25f);
    EXPECT_FLOAT_EQ(h.shell().zoom_factor, 1.25f);
    EXPECT_EQ(*h.state().zoom_request->lock(), std::nullopt);

    // The host makes the window small; the zoom stays where the user put it.
    h.shell().window_width = 400;
    // Under automatic zoom, 400 by 300 would fit at 0.3 (400 / 1520 ≈ 0.26, raised to the floor).
    // With auto_scale_off set, the scale stays and no second resize is asked.
    h.shell().window_height = 300;
    h.frame(2);
    EXPECT_FLOAT_EQ(*h.state().ui_scale->lock(), 1.25f);
    EXPECT_EQ(h.shell().resize_requests.size(), 1u);
}

TEST(Zoom, ARequestThatIsNotAPositiveNumberIsDropped) {
    // Each value gets a fresh harness so that one drop cannot mask another. INF is dropped here
    // even though infinite window sizes fit to 1.
    for (float bad : {0.f, -1.f, NaN, INF}) {
        EditorHarness h;
        h.frame();
        h.state().auto_scale_off->store(true);
        *h.state().zoom_request->lock() = bad;
        h.frame();
        EXPECT_TRUE(h.shell().resize_requests.empty()) << bad;
        // The scale stays at the 1.0 the first frame set, and the bad request is cleared rather
        // than kept.
        EXPECT_FLOAT_EQ(*h.state().ui_scale->lock(), 1.0f) << bad;
        EXPECT_EQ(*h.state().zoom_request->lock(), std::nullopt) << bad;
    }
}

TEST(Zoom, AnAbandonedScaleLockSkipsTheWholeStepAndKeepsTheRequest) {
    // The harness is built closed so the lock is abandoned and the request placed before the
    // editor's first frame runs.
    EditorHarness h({.window_width = 760, .window_height = 470, .open = false});
    test::abandon(*h.state().ui_scale);
    *h.state().zoom_request->lock() = 1.5f;
    h.open();
    h.frame();
    EXPECT_TRUE(h.shell().zoom_changes.empty());
    EXPECT_TRUE(h.shell().resize_requests.empty());
    // Unlike a dropped bad value, the request is left exactly as placed.
    EXPECT_EQ(*h.state().zoom_request->lock(), 1.5f);
}

}  // namespace
}  // namespace varek
