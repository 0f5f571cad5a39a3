// The CLAP gui extension under a small host of our own on a private X
// server: the host makes a window, the editor embeds in it, and the host
// drives it from its run loop (timer-support, posix-fd-support) and reads
// back what the screen shows.
#include "framework/clap/clap_gui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "framework/clap/clap_instance.h"
#include "framework/fake_plugin.h"
#include "support/clap_test_host.h"
#include "support/gui_run_loop.h"
#include "support/pixel_probe.h"
#include "support/placeholder_editor.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek {
namespace {

using namespace std::chrono_literals;
using test::colour_text;
using test::near_colour;
using L = test::PlaceholderLayout;

// One instance of the fake body with a placeholder editor, as a CLAP host
// holds it, with the host's run loop and window.
class ClapEditorRig {
public:
    explicit ClapEditorRig(bool timers = true, bool fds = true, int host_x = 0)
        : host_window(1300, 800, host_x, 0) {
        definition.build_editor = [this](Plugin&) {
            auto made = std::make_unique<test::PlaceholderEditor>();
            editor = made.get();
            return std::unique_ptr<PluginEditor>(std::move(made));
        };
        auto instance = PluginInstance::create(definition);
        EXPECT_TRUE(instance) << instance.error();
        plugin = (new ClapInstance(host.host(), definition, std::move(*instance)))->clap_plugin();
        plugin->init(plugin);
        host.attach_run_loop(loop, plugin, timers, fds);
        gui = static_cast<const clap_plugin_gui_t*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    }
    ~ClapEditorRig() {
        if (plugin != nullptr) plugin->destroy(plugin);
    }

    // create, set_scale, set_parent, show: what a host does to open an editor.
    bool open(double scale = 1.0) {
        if (!gui->create(plugin, CLAP_WINDOW_API_X11, false)) return false;
        gui->set_scale(plugin, scale);
        clap_window_t window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = host_window.window();
        return gui->set_parent(plugin, &window) && gui->show(plugin);
    }
    // Runs the host's loop until the screen shows `colour` at (x, y) of the host window.
    bool shows(int x, int y, RgbaPixel colour) {
        return loop.run_until([&] { return near_colour(host_window.pixel(x, y), colour); }, 20s);
    }
    std::uint64_t frames() { return ClapInstance::from(plugin).gui()->shell()->frames(); }
    // Asks the editor for a frame, as something changing on screen would.
    void repaint() { ClapInstance::from(plugin).gui()->shell()->request_repaint(); }
    // Runs `call` inside the next frame, once.
    void during_next_frame(std::function<void(EditorFrameContext&)> call) {
        editor->state.during_update = [call = std::move(call),
                                       done = false](EditorFrameContext& frame) mutable {
            if (!std::exchange(done, true)) call(frame);
        };
        repaint();
    }
    std::pair<std::uint32_t, std::uint32_t> size() {
        std::uint32_t width = 0, height = 0;
        gui->get_size(plugin, &width, &height);
        return {width, height};
    }

    std::shared_ptr<test::FakeCalls> calls = std::make_shared<test::FakeCalls>();
    PluginDefinition definition = test::fake_definition(calls);
    test::ClapTestHost host;
    test::GuiRunLoop loop;
    test::X11HostWindow host_window;
    test::PlaceholderEditor* editor = nullptr;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
};

class ClapGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    }
};

TEST_F(ClapGuiTest, OffersAnEmbeddedX11WindowSizedFromTheWindowStateTimesTheScale) {
    ClapEditorRig rig;
    ASSERT_NE(rig.gui, nullptr);
    EXPECT_TRUE(rig.gui->is_api_supported(rig.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(rig.gui->is_api_supported(rig.plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(rig.gui->is_api_supported(rig.plugin, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE(rig.gui->create(rig.plugin, CLAP_WINDOW_API_X11, true));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(rig.gui->get_preferred_api(rig.plugin, &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);

    ASSERT_TRUE(rig.gui->create(rig.plugin, CLAP_WINDOW_API_X11, false));
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(rig.gui->get_size(rig.plugin, &width, &height));
    EXPECT_EQ(width, 1080u);
    EXPECT_EQ(height, 664u);
    ASSERT_TRUE(rig.gui->set_scale(rig.plugin, 1.5));
    ASSERT_TRUE(rig.gui->get_size(rig.plugin, &width, &height));
    EXPECT_EQ(width, 1620u);
    EXPECT_EQ(height, 996u);
    EXPECT_TRUE(rig.gui->can_resize(rig.plugin));
    width = 10;
    height = 100000;
    ASSERT_TRUE(rig.gui->adjust_size(rig.plugin, &width, &height));
    EXPECT_EQ(width, 684u);  // 456 × 1.5
    EXPECT_EQ(height, EditorWindowState::MAX_HEIGHT * 3 / 2);
    // A size the host sets is remembered in logical pixels.
    ASSERT_TRUE(rig.gui->set_size(rig.plugin, 1500, 900));
    EXPECT_EQ(rig.editor->window_state().width.load(), 1000u);
    EXPECT_EQ(rig.editor->window_state().height.load(), 600u);
    rig.gui->destroy(rig.plugin);
}

TEST_F(ClapGuiTest, TheEmbeddedEditorDrawsAndAClickWithinAMillisecondTogglesOnce) {
    ClapEditorRig rig;
    ASSERT_TRUE(rig.host_window.ok());
    ASSERT_TRUE(rig.open());
    EXPECT_TRUE(rig.editor->window_state().open.load());
    EXPECT_EQ(rig.loop.timers(), 1u);
    EXPECT_EQ(rig.loop.fds(), 1u);
    EXPECT_TRUE(rig.shows(10, 400, L::SIDEBAR)) << colour_text(rig.host_window.pixel(10, 400));
    EXPECT_TRUE(rig.shows(800, 500, L::CENTRAL)) << colour_text(rig.host_window.pixel(800, 500));
    EXPECT_TRUE(rig.shows(int(L::BUTTON_X) + 5, int(L::BUTTON_Y) + 5, L::BUTTON_OFF));

    // Press and release arrive together; the shell hands them to ImGui in
    // two frames, so the button sees a whole click.
    ASSERT_TRUE(test::xdotool_click(int(L::BUTTON_X + L::BUTTON_W / 2), int(L::BUTTON_Y + L::BUTTON_H / 2)));
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.editor->state.clicks > 0; }, 20s));
    // The frames that follow input (ImGui settles in them) would see any
    // second click.
    const std::uint64_t clicked_at = rig.frames();
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.frames() >= clicked_at + 2; }, 20s));
    EXPECT_EQ(rig.editor->state.clicks, 1);
    EXPECT_TRUE(rig.editor->state.toggled);
    EXPECT_TRUE(rig.shows(int(L::BUTTON_X) + 5, int(L::BUTTON_Y) + 5, L::BUTTON_ON));
}

TEST_F(ClapGuiTest, DestroyingTheGuiAndTheInstanceLeavesNoWindowThreadOrGlContext) {
    const std::size_t threads_before = test::thread_count();
    const std::size_t fds_before = test::open_fd_count();
    {
        ClapEditorRig rig;
        const std::size_t host_fds = test::open_fd_count();
        ASSERT_TRUE(rig.open());
        ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
        EXPECT_EQ(rig.host_window.children(), 1);
        EXPECT_EQ(EditorShell::live_gl_contexts(), 1);
        rig.gui->hide(rig.plugin);
        rig.gui->destroy(rig.plugin);
        EXPECT_EQ(rig.host_window.children(), 0);
        EXPECT_EQ(EditorShell::live_gl_contexts(), 0);
        EXPECT_EQ(rig.loop.timers(), 0u);
        EXPECT_EQ(rig.loop.fds(), 0u);
        EXPECT_EQ(test::open_fd_count(), host_fds) << "the editor's X connection stayed open";
        // A host may destroy the instance with its gui still open, too.
        ASSERT_TRUE(rig.open());
        ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
        rig.plugin->destroy(rig.plugin);
        rig.plugin = nullptr;
        EXPECT_EQ(rig.host_window.children(), 0);
        EXPECT_EQ(EditorShell::live_gl_contexts(), 0);
        EXPECT_EQ(rig.loop.timers(), 0u);
        EXPECT_EQ(rig.loop.fds(), 0u);
    }
    EXPECT_EQ(test::thread_count(), threads_before);
    EXPECT_EQ(test::open_fd_count(), fds_before);
}

TEST_F(ClapGuiTest, OpeningAndClosingFiftyTimesKeepsTheEditorsState) {
    ClapEditorRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
    ASSERT_TRUE(test::xdotool_click(int(L::BUTTON_X + 10), int(L::BUTTON_Y + 10)));
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.editor->state.toggled; }, 20s));
    rig.gui->destroy(rig.plugin);
    for (int i = 1; i < 50; ++i) {
        ASSERT_TRUE(rig.open()) << "opening " << i;
        // Each window draws the state the editor kept.
        ASSERT_TRUE(rig.loop.run_until([&] { return rig.frames() > 0; }, 20s)) << "opening " << i;
        rig.gui->destroy(rig.plugin);
    }
    ASSERT_TRUE(rig.open());
    EXPECT_TRUE(rig.shows(int(L::BUTTON_X) + 5, int(L::BUTTON_Y) + 5, L::BUTTON_ON));
    EXPECT_EQ(rig.editor->state.opens, 51);
    EXPECT_EQ(rig.editor->state.closes, 50);
    EXPECT_EQ(rig.editor->state.clicks, 1);
    EXPECT_EQ(EditorShell::live_gl_contexts(), 1);
}

TEST_F(ClapGuiTest, TwoInstancesWithOpenWindowsDrawIndependently) {
    ClapEditorRig first(true, true, 0);
    ClapEditorRig second(true, true, 1300);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    ASSERT_TRUE(first.shows(800, 500, L::CENTRAL));
    ASSERT_TRUE(second.shows(800, 500, L::CENTRAL));
    // A click on the second instance's button toggles the second only.
    ASSERT_TRUE(test::xdotool_click(1300 + int(L::BUTTON_X + 10), int(L::BUTTON_Y + 10)));
    ASSERT_TRUE(second.loop.run_until([&] { return second.editor->state.clicks > 0; }, 20s));
    EXPECT_TRUE(second.shows(int(L::BUTTON_X) + 5, int(L::BUTTON_Y) + 5, L::BUTTON_ON));
    // The first keeps drawing its own state, in its own ImGui context.
    first.gui->set_size(first.plugin, 1200, 700);
    EXPECT_TRUE(first.shows(1100, 650, L::CENTRAL));
    EXPECT_TRUE(first.shows(int(L::BUTTON_X) + 5, int(L::BUTTON_Y) + 5, L::BUTTON_OFF));
    EXPECT_EQ(first.editor->state.clicks, 0);
    EXPECT_EQ(second.editor->state.clicks, 1);
    EXPECT_EQ(EditorShell::live_gl_contexts(), 2);
}

TEST_F(ClapGuiTest, AHostWithoutTimerOrDescriptorGetsALogLineAndAWindowThatDrawsWhenItCalls) {
    ClapEditorRig rig(false, false);
    ASSERT_TRUE(rig.open());
    bool logged = false;
    for (const auto& line : rig.host.log_lines()) logged |= line.find("no timer") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(rig.loop.timers(), 0u);
    EXPECT_EQ(rig.loop.fds(), 0u);
    // Nothing of ours runs between the host's calls; each call catches up.
    std::uint32_t width = 0, height = 0;
    const bool drawn = rig.loop.run_until(
        [&] {
            rig.gui->get_size(rig.plugin, &width, &height);
            return near_colour(rig.host_window.pixel(800, 500), L::CENTRAL);
        },
        20s);
    EXPECT_TRUE(drawn);
    EXPECT_GT(rig.frames(), 0u);
}

TEST_F(ClapGuiTest, KeysReachTheEditorFirstAndTextReachesAFocusedField) {
    ClapEditorRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
    ASSERT_TRUE(test::xdotool_click(int(L::FIELD_X + 20), int(L::FIELD_Y + 8)));
    // Typing goes where the keyboard is: wait until the click took it.
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.editor->state.field_active; }, 20s));
    ASSERT_TRUE(test::xdotool({"type", "--delay", "1", "kick"}));
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.editor->state.field == "kick"; }, 20s))
        << rig.editor->state.field;
    // Undo is the editor's: the field keeps its text, the editor saw the key.
    ASSERT_TRUE(test::xdotool({"key", "ctrl+z"}));
    auto saw_undo = [&] {
        for (const auto& key : rig.editor->state.keys) {
            if (key.key == 'Z' && key.ctrl && key.pressed) return true;
        }
        return false;
    };
    ASSERT_TRUE(rig.loop.run_until(saw_undo, 20s));
    const std::uint64_t after = rig.frames();
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.frames() >= after + 2; }, 20s));
    EXPECT_EQ(rig.editor->state.field, "kick");
    // A key the editor consumes never types.
    rig.editor->state.consume_keys = true;
    ASSERT_TRUE(test::xdotool({"type", "x"}));
    ASSERT_TRUE(rig.loop.run_until(
        [&] { return !rig.editor->state.keys.empty() && rig.editor->state.keys.back().key == 'X'; }, 20s));
    EXPECT_EQ(rig.editor->state.field, "kick");
}

TEST_F(ClapGuiTest, TheEditorsResizeRequestGoesToTheHostAndResizesTheWindow) {
    ClapEditorRig rig;
    ASSERT_TRUE(rig.open(2.0));
    EditorShell& shell = *ClapInstance::from(rig.plugin).gui()->shell();
    EXPECT_TRUE(shell.request_resize(600, 400));
    ASSERT_EQ(rig.host.resize_requests.size(), 1u);
    EXPECT_EQ(rig.host.resize_requests[0], (std::pair<std::uint32_t, std::uint32_t>(1200, 800)));
    EXPECT_EQ(shell.framebuffer_size(), (PixelSize{1200, 800}));
    rig.host.grant_resize = false;
    EXPECT_FALSE(shell.request_resize(900, 600));
    EXPECT_EQ(shell.framebuffer_size(), (PixelSize{1200, 800}));
}

using Size = std::pair<std::uint32_t, std::uint32_t>;

TEST_F(ClapGuiTest, AResizeAskedForInAFrameReachesTheHostAfterItWhetherTheHostAnswersAtOnceOrLater) {
    for (const auto answer : {test::ResizeAnswer::AtOnce, test::ResizeAnswer::Later}) {
        SCOPED_TRACE(answer == test::ResizeAnswer::AtOnce ? "at once" : "later");
        ClapEditorRig rig;
        rig.host.resize_answer = answer;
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
        EXPECT_EQ(rig.host.resize_requests, (std::vector<Size>{{1000, 600}}));
        EXPECT_EQ(rig.size(), Size(1000, 600));
        // The sidebar, 145 points wide, ends at 181 pixels; the window draws to its new edge.
        EXPECT_TRUE(rig.shows(175, 400, L::SIDEBAR)) << colour_text(rig.host_window.pixel(175, 400));
        EXPECT_TRUE(rig.shows(188, 400, L::CENTRAL)) << colour_text(rig.host_window.pixel(188, 400));
        EXPECT_TRUE(rig.shows(990, 590, L::CENTRAL)) << colour_text(rig.host_window.pixel(990, 590));
        EXPECT_EQ(rig.editor->state.deepest_update, 1) << "a frame ran inside a frame";
    }
}

TEST_F(ClapGuiTest, HostCallsInsideAFrameOnlyRecordAndTheWindowFollowsWhenTheFrameEnds) {
    ClapEditorRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
    Size reported;
    rig.during_next_frame([&](EditorFrameContext&) {
        // A host that resizes the editor in the middle of its frame, asks
        // its size, shows it and serves its own timers and descriptors.
        ASSERT_TRUE(rig.gui->set_size(rig.plugin, 1200, 700));
        reported = rig.size();
        EXPECT_TRUE(rig.gui->show(rig.plugin));
        rig.loop.fire_everything();
    });
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.host_window.child_size() == Size(1200, 700); }, 20s));
    EXPECT_EQ(reported, Size(1200, 700)) << "the size the host set is the size it reads back";
    EXPECT_TRUE(rig.shows(1190, 690, L::CENTRAL)) << colour_text(rig.host_window.pixel(1190, 690));
    EXPECT_EQ(rig.editor->state.deepest_update, 1) << "a frame ran inside a frame";
}

TEST_F(ClapGuiTest, AHostThatDestroysTheGuiInsideAFrameGetsItClosedWhenTheFrameEnds) {
    ClapEditorRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.shows(800, 500, L::CENTRAL));
    rig.during_next_frame([&](EditorFrameContext&) { rig.gui->destroy(rig.plugin); });
    ASSERT_TRUE(rig.loop.run_until([&] { return rig.editor->state.closes == 1; }, 20s));
    EXPECT_EQ(rig.host_window.children(), 0);
    EXPECT_EQ(EditorShell::live_gl_contexts(), 0);
    EXPECT_EQ(rig.loop.timers(), 0u);
    EXPECT_EQ(rig.loop.fds(), 0u);
    // The next window opens and draws as ever.
    ASSERT_TRUE(rig.open());
    EXPECT_TRUE(rig.shows(800, 500, L::CENTRAL));
}

}  // namespace
}  // namespace varek
