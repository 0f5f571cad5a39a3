#include "framework/gui/editor_shell.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/pixel_probe.h"
#include "support/placeholder_editor.h"
#include "support/temp_dir.h"
#include "support/xvfb_display.h"

// Debian's stb library exports the in-memory encoder without declaring it.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes, int width,
                                                int height, int components, int* out_length);

namespace varek {
namespace {

using test::PlaceholderEditor;
using L = test::PlaceholderLayout;
using namespace std::chrono_literals;

struct NoSetter final : ParamSetter {
    void begin_set_parameter(Param&) override {}
    void set_parameter_normalized(Param&, float) override {}
    void end_set_parameter(Param&) override {}
};

using test::colour_text;

bool near(RgbaPixel got, RgbaPixel want) {
    return test::near_colour(got, want);
}

std::string text(RgbaPixel p) {
    return colour_text(p);
}

class EditorShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    }
    PlaceholderEditor editor;
    NoSetter setter;
};

TEST_F(EditorShellTest, ATopLevelWindowDrawsTheEditorAtItsZoom) {
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("test", error)) << error;
    shell.show();
    EXPECT_EQ(editor.state.opens, 1);
    const RgbaImage image = shell.capture_frame();
    ASSERT_EQ(image.width, 1080);
    ASSERT_EQ(image.height, 664);
    EXPECT_TRUE(near(image.at(10, 300), L::SIDEBAR)) << text(image.at(10, 300));
    EXPECT_TRUE(near(image.at(700, 500), L::CENTRAL)) << text(image.at(700, 500));
    EXPECT_TRUE(near(image.at(205, 45), L::BUTTON_OFF)) << text(image.at(205, 45));
    EXPECT_FLOAT_EQ(editor.state.last_logical_width, 1080.f);

    // At zoom 2 a point is two pixels: the sidebar ends at 290.
    shell.set_zoom(2.f);
    const RgbaImage zoomed = shell.capture_frame();
    EXPECT_TRUE(near(zoomed.at(285, 300), L::SIDEBAR)) << text(zoomed.at(285, 300));
    EXPECT_TRUE(near(zoomed.at(295, 300), L::CENTRAL)) << text(zoomed.at(295, 300));
    EXPECT_FLOAT_EQ(editor.state.last_logical_width, 540.f);
    shell.close();
    EXPECT_EQ(editor.state.closes, 1);
    EXPECT_EQ(EditorShell::live_gl_contexts(), 0);
}

// A PNG of a solid colour, as an editor would embed one.
std::vector<std::uint8_t> solid_png(RgbaPixel colour, int size) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < size * size; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, 255});
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), size * 4, size, size, 4, &length);
    std::vector<std::uint8_t> bytes(png, png + length);
    std::free(png);
    return bytes;
}

TEST_F(EditorShellTest, TexturesLoadByNameFromEncodedImagesAndGoWithTheWindow) {
    const RgbaPixel violet{120, 40, 200, 255};
    editor.state.image = solid_png(violet, 8);
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("test", error)) << error;
    ASSERT_NE(editor.state.texture, 0u);
    EXPECT_EQ(shell.texture("probe"), editor.state.texture);
    EXPECT_EQ(shell.texture("unknown"), 0u);
    const RgbaImage image = shell.capture_frame();
    EXPECT_TRUE(near(image.at(int(L::IMAGE_X + 25), int(L::IMAGE_Y + 25)), violet))
        << text(image.at(int(L::IMAGE_X + 25), int(L::IMAGE_Y + 25)));
    // Garbage does not decode; the name stays free.
    const std::uint8_t garbage[] = {1, 2, 3, 4};
    EXPECT_EQ(shell.load_texture("garbage", garbage), 0u);
    EXPECT_EQ(shell.texture("garbage"), 0u);
    shell.close();
    EXPECT_EQ(shell.texture("probe"), 0u);
}

TEST_F(EditorShellTest, AnIdleWindowDrawsNoFramesUntilInputARepaintOrAnAnimation) {
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("test", error)) << error;
    shell.show();
    // A host's timer tick, once a frame for a repaint may come again.
    auto tick = [&] {
        std::this_thread::sleep_until(shell.paced_until());
        shell.on_timer();
    };
    // The first frames after opening (and the window's exposure) settle.
    std::uint64_t before = shell.frames();
    for (int i = 0; i < 20; ++i) {
        before = shell.frames();
        tick();
        if (shell.frames() == before && i > 2) break;
    }
    const std::uint64_t settled = shell.frames();
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(shell.frames(), settled) << "an idle window drew frames";

    shell.request_repaint();
    tick();
    EXPECT_EQ(shell.frames(), settled + 1);
    tick();
    EXPECT_EQ(shell.frames(), settled + 1);

    // Input: its frame and the frames ImGui needs to settle after it.
    shell.queue_input(ShellInput::move(400, 300));
    for (int i = 0; i < 10; ++i) tick();
    const std::uint64_t after_input = shell.frames();
    EXPECT_GE(after_input, settled + 2);
    EXPECT_LE(after_input, settled + 4);

    editor.state.animate = true;
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(shell.frames(), after_input + 10);
}

TEST_F(EditorShellTest, FramesForAnAnimationLeaveTheHostAtLeastAsMuchTimeAsTheyTakeButInputDrawsAtOnce) {
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("test", error)) << error;
    shell.show();
    // The frames after opening.
    for (int i = 0; i < 5; ++i) shell.poll_once(10ms);
    editor.state.animate = true;
    // A slow frame, as a software renderer draws a large window.
    editor.state.during_update = [](EditorFrameContext&) { std::this_thread::sleep_for(50ms); };
    std::this_thread::sleep_until(shell.paced_until());
    shell.on_timer();
    const std::uint64_t frames = shell.frames();
    // A tick right after a frame (a host timer that came due while the
    // frame ran) draws nothing for the animation...
    ASSERT_GT(shell.paced_until(), std::chrono::steady_clock::now() + 20ms);
    shell.on_timer();
    EXPECT_EQ(shell.frames(), frames);
    // ...but input draws at once.
    shell.queue_input(ShellInput::move(400, 300));
    shell.on_timer();
    EXPECT_EQ(shell.frames(), frames + 1);
}

TEST_F(EditorShellTest, NoImGuiSettingsFileIsWrittenAnywhere) {
    test::TempDir folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    {
        editor.state.floating_window = true;
        EditorShell shell(editor, setter);
        std::string error;
        ASSERT_TRUE(shell.open_top_level("test", error)) << error;
        for (int i = 0; i < 5; ++i) shell.capture_frame();
        shell.close();
        ASSERT_TRUE(shell.open_top_level("test", error)) << error;
        shell.capture_frame();
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(EditorShellTest, TheHostsScaleMultipliesTheWindowAndTheTextStaysSharp) {
    EditorShell shell(editor, setter);
    shell.set_host_scale(2.0);
    EXPECT_EQ(shell.framebuffer_size(), (PixelSize{2160, 1328}));
    std::string error;
    ASSERT_TRUE(shell.open_top_level("test", error)) << error;
    const RgbaImage image = shell.capture_frame();
    EXPECT_EQ(image.width, 2160);
    // Points stay points: the sidebar is 290 pixels wide, the editor sees
    // its window as 1080 points wide.
    EXPECT_TRUE(near(image.at(285, 600), L::SIDEBAR)) << text(image.at(285, 600));
    EXPECT_TRUE(near(image.at(295, 600), L::CENTRAL)) << text(image.at(295, 600));
    EXPECT_FLOAT_EQ(editor.state.last_logical_width, 1080.f);
    EXPECT_FLOAT_EQ(shell.pixels_per_point(), 2.f);
    // The host resizes: the window state keeps the logical size.
    shell.set_framebuffer_size({1200, 800});
    EXPECT_EQ(editor.window_state().width.load(), 600u);
    EXPECT_EQ(editor.window_state().height.load(), 400u);
}

TEST_F(EditorShellTest, ATopLevelWindowTakesTheSizeItsEditorAsksForOnceTheFrameHasEnded) {
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("test", error)) << error;
    shell.show();
    bool asked = false;
    editor.state.during_update = [&](EditorFrameContext& frame) {
        if (std::exchange(asked, true)) return;
        EXPECT_TRUE(frame.request_resize(700, 500));
        EXPECT_FLOAT_EQ(frame.logical_width(), 1080.f) << "the window changed size inside the frame";
    };
    // The frame that asks is drawn whole at the size it began with.
    const RgbaImage asking = shell.capture_frame();
    EXPECT_EQ(asking.width, 1080);
    EXPECT_EQ(asking.height, 664);
    EXPECT_EQ(shell.framebuffer_size(), (PixelSize{700, 500}));
    // Frames draw at the size the server reports, once it has.
    for (int i = 0; i < 100 && shell.logical_width() != 700.f; ++i) shell.poll_once(10ms);
    const RgbaImage after = shell.capture_frame();
    EXPECT_EQ(after.width, 700);
    EXPECT_EQ(after.height, 500);
    EXPECT_TRUE(near(after.at(690, 490), L::CENTRAL)) << text(after.at(690, 490));
}

TEST(EditorWindowSize, AHostsSizeIsKeptWithinTheWindowStatesLimits) {
    const struct {
        PixelSize requested;
        double scale;
        PixelSize adjusted;
    } cases[] = {
        {{1080, 664}, 1.0, {1080, 664}},
        {{100, 100}, 1.0, {EditorWindowState::MIN_WIDTH, EditorWindowState::MIN_HEIGHT}},
        {{100, 100}, 2.0, {2 * EditorWindowState::MIN_WIDTH, 2 * EditorWindowState::MIN_HEIGHT}},
        {{20000, 300}, 1.0, {EditorWindowState::MAX_WIDTH, 300}},
        {{1500, 900}, 2.0, {1500, 900}},
    };
    for (const auto& c : cases) {
        const PixelSize adjusted = adjust_window_size(c.requested, c.scale);
        EXPECT_EQ(adjusted, c.adjusted)
            << c.requested.width << "x" << c.requested.height << " at " << c.scale;
    }
}

// 200 x 100 rectangles of 3 x 3 points, 5 apart, each of its own colour:
// 80,000 vertices in the window's one draw list, past what 16-bit indices
// reach. Each rectangle's middle pixel must show its colour. Gives the
// OpenGL version the frame was drawn with (320 for 3.2).
int draw_a_frame_past_16_bit_indices(PlaceholderEditor& editor, ParamSetter& setter) {
    constexpr int COLUMNS = 200, ROWS = 100;
    auto colour = [](int column, int row) {
        return RgbaPixel{std::uint8_t(40 + column), std::uint8_t(40 + 2 * row), 90, 255};
    };
    int gl_version = 0;
    editor.state.during_update = [&](EditorFrameContext&) {
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        gl_version = major * 100 + minor * 10;
        ImDrawList* list = ImGui::GetWindowDrawList();
        for (int row = 0; row < ROWS; ++row) {
            for (int column = 0; column < COLUMNS; ++column) {
                const float x = 5.f * float(column), y = 5.f * float(row);
                const RgbaPixel c = colour(column, row);
                list->AddRectFilled(ImVec2(x, y), ImVec2(x + 3.f, y + 3.f), IM_COL32(c.r, c.g, c.b, 255));
            }
        }
    };
    EditorShell shell(editor, setter);
    std::string error;
    EXPECT_TRUE(shell.open_top_level("test", error)) << error;
    const RgbaImage image = shell.capture_frame();
    EXPECT_EQ(image.width, 1080);
    int wrong = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const int x = 5 * column + 1, y = 5 * row + 1;
            if (image.width == 0 || !near(image.at(x, y), colour(column, row))) {
                if (++wrong <= 3)
                    ADD_FAILURE() << "rectangle " << column << ", " << row << ": " << text(image.at(x, y));
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Between the rectangles the window's fill shows.
    EXPECT_TRUE(near(image.at(999, 499), L::CENTRAL)) << text(image.at(999, 499));
    return gl_version;
}

TEST_F(EditorShellTest, AFramePast65535VerticesDrawsWholeOnEveryOpenGl) {
    // OpenGL 3.2 and later draw from vertex offsets.
    EXPECT_GE(draw_a_frame_past_16_bit_indices(editor, setter), 320);
    // An older OpenGL, in a copy of this program: Mesa reads its version
    // override once per process.
    test::TempDir logs;
    const test::RunResult child = test::run_program(
        "/proc/self/exe",
        {"--gtest_also_run_disabled_tests",
         "--gtest_filter=EditorShellTest.DISABLED_OnOpenGl30AFramePast65535VerticesDrawsWhole"},
        {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}, logs.path(), std::chrono::seconds(60));
    EXPECT_EQ(child.status, 0) << child.output << child.error;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output << child.error;
}

// Run by the test above with Mesa's OpenGL held at 3.0.
TEST_F(EditorShellTest, DISABLED_OnOpenGl30AFramePast65535VerticesDrawsWhole) {
    EXPECT_EQ(draw_a_frame_past_16_bit_indices(editor, setter), 300);
}

}  // namespace
}  // namespace varek
