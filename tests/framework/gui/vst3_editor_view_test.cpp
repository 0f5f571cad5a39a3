// The VST3 editor view under a small host of our own on a private X server:
// the host makes a window, attaches the view in it with an IPlugFrame whose
// IRunLoop drives it, and reads back what the screen shows.
#include "framework/vst3/vst3_editor_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "framework/vst3_fake_module.h"
#include "support/pixel_probe.h"
#include "support/placeholder_editor.h"
#include "support/vst3_gui_host.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek {
namespace {

using namespace std::chrono_literals;
using test::colour_text;
using test::near_colour;
using test::Vst3Ref;
using L = test::PlaceholderLayout;

// One instance of the fake module with a placeholder editor, as a VST3 host
// holds it, with the host's frame, run loop and window.
class Vst3EditorRig {
public:
    // Passing false builds a host frame without a run loop. The 1300 x 800 host window is larger
    // than the 1080 x 664 default view and the 1200 x 700 size a later test sets.
    explicit Vst3EditorRig(bool run_loop = true) : frame(loop, run_loop), host_window(1300, 800) {
        // The module calls this when it builds the editor. `editor` stays null until then, and it
        // points at an object the module owns. The toggle is tied to the fake plugin's enabled
        // parameter, so a click changes a real parameter the host hears about.
        module.definition.build_editor = [this](Plugin& body) {
            auto made = std::make_unique<test::PlaceholderEditor>();
            made->state.toggle_param = &static_cast<test::FakePlugin&>(body).fake_params().enabled;
            editor = made.get();
            return std::unique_ptr<PluginEditor>(std::move(made));
        };
        component = module.create<v3_component>(v3_component_iid);
        controller = component.query<v3_edit_controller>(v3_edit_controller_iid);
        // Registers the host handler, so every edit gesture from the editor is recorded in
        // handler.edits.
        controller->set_component_handler(controller.get(), handler.handler());
    }
    // A host removes an attached view before it lets it go.
    ~Vst3EditorRig() {
        // Only a view still held is closed; a test that already closed it leaves `view` empty.
        if (view) close();
    }

    Vst3Ref<v3_plugin_view> create_view() {
        return Vst3Ref<v3_plugin_view>(controller->create_view(controller.get(), "editor"));
    }
    // createView, setFrame, attached: what a host does to open an editor.
    bool open(float scale = 0.f) {
        view = create_view();
        if (!view) return false;
        // The content scale is set before set_frame and attached, so the size at attach already
        // includes it.
        if (scale > 0.f) {
            auto scaling = view.query<v3_plugin_view_content_scale>(v3_plugin_view_content_scale_iid);
            scaling->set_content_scale_factor(scaling.get(), scale);
        }
        view->set_frame(view.get(), frame.frame());
        // Returns true only when attached answers V3_OK.
        return view->attached(view.get(), reinterpret_cast<void*>(host_window.window()),
                              V3_VIEW_PLATFORM_TYPE_X11) == V3_OK;
    }
    void close() {
        // Teardown order: removed, then clear the frame, then drop the reference.
        view->removed(view.get());
        view->set_frame(view.get(), nullptr);
        view.reset();
    }
    bool shows(int x, int y, RgbaPixel colour) {
        // Drawing happens on run-loop ticks, so this keeps running the loop until the pixel
        // matches or 20 s pass.
        return loop.run_until([&] { return near_colour(host_window.pixel(x, y), colour); }, 20s);
    }
    // Reinterprets the plugin view pointer as its Vst3View wrapper to reach the owning
    // Vst3EditorView. This only holds for views this module created.
    Vst3EditorView& view_object() { return *reinterpret_cast<Vst3View<Vst3EditorView>*>(view.get())->owner; }
    // Runs `call` inside the next frame, once.
    void during_next_frame(std::function<void(EditorFrameContext&)> call) {
        // The hook stays installed, but the mutable `done` flag, flipped by std::exchange, lets
        // `call` run in only the first update after this.
        editor->state.during_update = [call = std::move(call),
                                       done = false](EditorFrameContext& frame) mutable {
            if (!std::exchange(done, true)) call(frame);
        };
        // Asks for a repaint so a frame actually runs even without input.
        view_object().shell().request_repaint();
    }

    test::FakeVst3Module module;
    test::GuiRunLoop loop;
    test::Vst3HostFrame frame;
    test::X11HostWindow host_window;
    test::Vst3HostHandler handler;
    test::PlaceholderEditor* editor = nullptr;
    Vst3Ref<v3_component> component;
    Vst3Ref<v3_edit_controller> controller;
    Vst3Ref<v3_plugin_view> view;
};

class Vst3EditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    }
};

v3_view_rect rect(std::int32_t width, std::int32_t height) {
    return {0, 0, width, height};
}

TEST_F(Vst3EditorViewTest, OffersOneX11ViewSizedFromTheWindowStateTimesTheContentScale) {
    Vst3EditorRig rig;
    // Only the "editor" view name is offered.
    EXPECT_FALSE(Vst3Ref<v3_plugin_view>(rig.controller->create_view(rig.controller.get(), "other")));
    auto view = rig.create_view();
    ASSERT_TRUE(view);
    // One view at a time.
    EXPECT_FALSE(rig.create_view());
    EXPECT_EQ(view->is_platform_type_supported(view.get(), V3_VIEW_PLATFORM_TYPE_X11), V3_TRUE);
    EXPECT_EQ(view->is_platform_type_supported(view.get(), V3_VIEW_PLATFORM_TYPE_HWND), V3_FALSE);
    EXPECT_EQ(view->can_resize(view.get()), V3_TRUE);
    v3_view_rect size{};
    ASSERT_EQ(view->get_size(view.get(), &size), V3_OK);
    // At no content scale the view reports the window state's default size, 1080 x 664.
    EXPECT_EQ(size.right - size.left, 1080);
    EXPECT_EQ(size.bottom - size.top, 664);
    auto scaling = view.query<v3_plugin_view_content_scale>(v3_plugin_view_content_scale_iid);
    ASSERT_TRUE(scaling);
    EXPECT_EQ(scaling->set_content_scale_factor(scaling.get(), 1.5f), V3_OK);
    ASSERT_EQ(view->get_size(view.get(), &size), V3_OK);
    // At a content scale of 1.5: 1080 * 1.5 = 1620 and 664 * 1.5 = 996.
    EXPECT_EQ(size.right, 1620);
    EXPECT_EQ(size.bottom, 996);
    v3_view_rect asked = rect(10, 100000);
    EXPECT_EQ(view->check_size_constraint(view.get(), &asked), V3_TRUE);
    // A 10-pixel width is raised to 684, which is 456 points at 1.5. The height is lowered to the
    // window state's maximum at the same scale.
    EXPECT_EQ(asked.right, 684);
    EXPECT_EQ(asked.bottom, std::int32_t(EditorWindowState::MAX_HEIGHT * 3 / 2));
    v3_view_rect host_size = rect(1500, 900);
    EXPECT_EQ(view->on_size(view.get(), &host_size), V3_OK);
    // A host size of 1500 pixels at a scale of 1.5 is stored as 1000 points.
    EXPECT_EQ(rig.editor->window_state().width.load(), 1000u);
    // Once the view goes, another can come.
    scaling.reset();
    view.reset();
    EXPECT_TRUE(rig.create_view());
}

TEST_F(Vst3EditorViewTest, TheAttachedViewDrawsAClickTogglesOnceAndTheHostHearsTheGesture) {
    Vst3EditorRig rig;
    ASSERT_TRUE(rig.open());
    // Attaching registers exactly one timer and one event handler with the host's run loop.
    EXPECT_EQ(rig.frame.timers(), 1u);
    EXPECT_EQ(rig.frame.event_handlers(), 1u);
    EXPECT_TRUE(rig.shows(10, 400, L::SIDEBAR)) << colour_text(rig.host_window.pixel(10, 400));
    EXPECT_TRUE(rig.shows(800, 500, L::CENTRAL)) << colour_text(rig.host_window.pixel(800, 500));

    // Clicks the centre of the placeholder's toggle button through the X server.
    ASSERT_TRUE(test::xdotool_click(int(L::BUTTON_X + L::BUTTON_W / 2), int(L::BUTTON_Y + L::BUTTON_H / 2)));
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.editor->state.clicks > 0; }, 20s));
    EXPECT_TRUE(rig.shows(int(L::BUTTON_X) + 5, int(L::BUTTON_Y) + 5, L::BUTTON_ON));
    EXPECT_EQ(rig.editor->state.clicks, 1);
    // The edit reached the host as one gesture on the switch's id.
    ASSERT_EQ(rig.handler.edits.size(), 3u);
    EXPECT_EQ(rig.handler.edits[0].kind, 'b');
    EXPECT_EQ(rig.handler.edits[1].kind, 'p');
    EXPECT_EQ(rig.handler.edits[1].value, 1.0);
    EXPECT_EQ(rig.handler.edits[2].kind, 'e');
    EXPECT_EQ(rig.handler.edits[0].id, rig.handler.edits[1].id);
    EXPECT_EQ(rig.editor->state.toggle_param->normalized_value(), 1.f);
}

TEST_F(Vst3EditorViewTest, RemovingAndReleasingTheViewLeavesNoWindowThreadOrGlContext) {
    // Counted before the rig exists, so the check after its scope shows that opening and closing
    // left no thread behind.
    const std::size_t threads_before = test::thread_count();
    {
        Vst3EditorRig rig;
        ASSERT_TRUE(rig.open());
        ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
        // The attached view adds exactly one child window to the host window.
        EXPECT_EQ(rig.host_window.children(), 1);
        rig.close();
        EXPECT_EQ(rig.host_window.children(), 0);
        // After close, the GL context, timers, event handler, loop timers and the host's frame and
        // run-loop references are all released.
        EXPECT_EQ(EditorShell::live_gl_contexts(), 0);
        EXPECT_EQ(rig.frame.timers(), 0u);
        EXPECT_EQ(rig.frame.event_handlers(), 0u);
        EXPECT_EQ(rig.loop.timers(), 0u);
        EXPECT_EQ(rig.frame.frame_refs, 0);
        EXPECT_EQ(rig.frame.run_loop_refs, 0);
        // Open again, and this time the host lets the instance go with the view.
        ASSERT_TRUE(rig.open());
        ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
        // `opens` counts both attaches.
        EXPECT_EQ(rig.editor->state.opens, 2);
        rig.close();
        // Dropping the controller and component after the view leaves no module instance alive.
        rig.controller.reset();
        rig.component.reset();
        EXPECT_EQ(rig.module.alive(), 0);
    }
    EXPECT_EQ(test::thread_count(), threads_before);
}

TEST_F(Vst3EditorViewTest, AHostWithoutARunLoopGetsALogLineAndAViewThatDrawsWhenItCalls) {
    // The host frame has no run loop, so open logs a line on stderr instead of failing.
    Vst3EditorRig rig(false);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rig.open());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no run loop"), std::string::npos) << log;
    v3_view_rect size{};
    // The predicate calls get_size on each poll, so it is these host calls that make the view
    // draw.
    EXPECT_TRUE(rig.loop.run_until(
        [&] {
            rig.view->get_size(rig.view.get(), &size);
            return near_colour(rig.host_window.pixel(800, 500), L::CENTRAL);
        },
        20s));
    rig.close();
}

TEST_F(Vst3EditorViewTest, TheEditorsResizeRequestGoesThroughTheFrame) {
    Vst3EditorRig rig;
    // At a content scale of 2, a 600 x 400 point request becomes 1200 x 800 pixels asked of the
    // frame.
    ASSERT_TRUE(rig.open(2.f));
    auto* view = reinterpret_cast<Vst3View<Vst3EditorView>*>(rig.view.get())->owner;
    EXPECT_TRUE(view->shell().request_resize(600, 400));
    ASSERT_EQ(rig.frame.resize_requests.size(), 1u);
    EXPECT_EQ(rig.frame.resize_requests[0], (std::pair<std::int32_t, std::int32_t>(1200, 800)));
    EXPECT_EQ(view->shell().framebuffer_size(), (PixelSize{1200, 800}));
    // When the frame refuses, request_resize returns false and the framebuffer keeps its earlier
    // size.
    rig.frame.grant_resize = false;
    EXPECT_FALSE(view->shell().request_resize(900, 600));
    EXPECT_EQ(view->shell().framebuffer_size(), (PixelSize{1200, 800}));
    rig.close();
}

using Size = std::pair<std::uint32_t, std::uint32_t>;

TEST_F(Vst3EditorViewTest, AResizeAskedForInAFrameReachesTheHostAfterItWhetherTheHostAnswersAtOnceOrLater) {
    // Each host answer style runs in a fresh rig, so nothing carries from one pass to the other.
    for (const auto answer : {test::ResizeAnswer::AtOnce, test::ResizeAnswer::Later}) {
        SCOPED_TRACE(answer == test::ResizeAnswer::AtOnce ? "at once" : "later");
        Vst3EditorRig rig;
        rig.frame.resize_answer = answer;
        ASSERT_TRUE(rig.open());
        ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
        // What a zoom button does: another zoom (fonts rebuilt) and a window to match.
        rig.during_next_frame([](EditorFrameContext& frame) {
            frame.set_zoom(1.25f);
            frame.request_resize(1000, 600);
        });
        // The host's answer, when it comes later, leaves the window so.
        ASSERT_TRUE(rig.loop.run_until(
            [&] { return rig.loop.posted() == 0 && rig.host_window.child_size() == Size(1000, 600); }, 20s));
        // Exactly one resize reached the host; neither the zoom nor the late answer added another.
        EXPECT_EQ(rig.frame.resize_requests,
                  (std::vector<std::pair<std::int32_t, std::int32_t>>{{1000, 600}}));
        v3_view_rect size{};
        ASSERT_EQ(rig.view->get_size(rig.view.get(), &size), V3_OK);
        EXPECT_EQ(Size(size.right, size.bottom), Size(1000, 600));
        // The sidebar, 145 points wide, ends at 181 pixels; the window draws to its new edge.
        EXPECT_TRUE(rig.shows(175, 400, L::SIDEBAR)) << colour_text(rig.host_window.pixel(175, 400));
        EXPECT_TRUE(rig.shows(188, 400, L::CENTRAL)) << colour_text(rig.host_window.pixel(188, 400));
        EXPECT_TRUE(rig.shows(990, 590, L::CENTRAL)) << colour_text(rig.host_window.pixel(990, 590));
        // A depth of 1 means no update started while another was still running.
        EXPECT_EQ(rig.editor->state.deepest_update, 1) << "a frame ran inside a frame";
    }
}

TEST_F(Vst3EditorViewTest, AHostThatResizesTheViewWhileAGestureIsReportedGetsItsSizeAfterTheFrame) {
    Vst3EditorRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
    Size reported;
    // Runs inside the editor's begin edit. Only the 'b' edit acts, so the host resizes once, reads
    // the size back and fires every pending loop task while the frame is still running.
    rig.handler.on_edit = [&](const test::Vst3HostHandler::Edit& edit) {
        if (edit.kind != 'b') return;
        // Inside beginEdit, in the middle of the editor's frame: the host
        // resizes the view, asks its size and serves its run loop.
        v3_view_rect host_size = rect(1200, 700);
        EXPECT_EQ(rig.view->on_size(rig.view.get(), &host_size), V3_OK);
        v3_view_rect size{};
        EXPECT_EQ(rig.view->get_size(rig.view.get(), &size), V3_OK);
        reported = {std::uint32_t(size.right), std::uint32_t(size.bottom)};
        rig.loop.fire_everything();
    };
    ASSERT_TRUE(test::xdotool_click(int(L::BUTTON_X + L::BUTTON_W / 2), int(L::BUTTON_Y + L::BUTTON_H / 2)));
    // The new size takes effect on the child window after the frame.
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.host_window.child_size() == Size(1200, 700); }, 20s));
    EXPECT_EQ(reported, Size(1200, 700)) << "the size the host set is the size it reads back";
    EXPECT_TRUE(rig.shows(1190, 690, L::CENTRAL)) << colour_text(rig.host_window.pixel(1190, 690));
    EXPECT_TRUE(rig.shows(int(L::BUTTON_X) + 5, int(L::BUTTON_Y) + 5, L::BUTTON_ON));
    // The nested loop servicing did not deliver the click twice.
    EXPECT_EQ(rig.editor->state.clicks, 1);
    EXPECT_EQ(rig.editor->state.deepest_update, 1) << "a frame ran inside a frame";
}

TEST_F(Vst3EditorViewTest, AHostThatRemovesAndReleasesTheViewInsideAFrameLosesItWhenTheFrameEnds) {
    Vst3EditorRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
    // The host removes the view, clears its frame and drops its last reference, all from inside an
    // update.
    rig.during_next_frame([&](EditorFrameContext&) {
        rig.view->removed(rig.view.get());
        rig.view->set_frame(rig.view.get(), nullptr);
        rig.view.reset();  // the host's last reference
    });
    // The editor closes once the running frame finishes, not in the middle of it.
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.editor->state.closes == 1; }, 20s));
    EXPECT_EQ(rig.host_window.children(), 0);
    EXPECT_EQ(EditorShell::live_gl_contexts(), 0);
    EXPECT_EQ(rig.frame.timers(), 0u);
    EXPECT_EQ(rig.frame.event_handlers(), 0u);
    EXPECT_EQ(rig.frame.frame_refs, 0);
    // The view went: another can come, and draws.
    ASSERT_TRUE(rig.open());
    EXPECT_TRUE(rig.shows(800, 500, L::CENTRAL));
}

}  // namespace
}  // namespace varek
