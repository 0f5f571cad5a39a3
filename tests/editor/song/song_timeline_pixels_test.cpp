// The song timeline drawn by the real window shell under Xvfb: the pixels of
// the playing block, a resting block and an automation mark, probed where the
// widget registry says the blocks were drawn.

#include <gtest/gtest.h>

#include "editor/build_editor.h"
#include "editor/varek_editor.h"
#include "framework/gui/editor_shell.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

// Each of the three setter calls has an empty body, so any parameter edit the shell sends while
// drawing is dropped.
struct QuietSetter final : ParamSetter {
    void begin_set_parameter(Param&) override {}
    void set_parameter_normalized(Param&, float) override {}
    void end_set_parameter(Param&) override {}
};

TEST(SongTimelinePixels, ThePlayingBlockIsLitOnlyInLiveModeAndAutomatedSlotsCarryTheMark) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    PatchRng kit_rng(1);
    DrumPlugin plugin(kit_rng);
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());
    static_cast<VarekEditor&>(*editor).with_state([](EditorState& state) {
        state.song_mode->store(true);
        auto song = state.song->lock();
        song->patterns = {0, 1, 2};
        // Only the third slot is flagged, so block C should carry the mark and block A should not.
        song->has_automation_blocks = {false, false, true};
        state.song_position->store(1);  // the engine plays the second block
        state.params->seq_run.set_value(true);
    });
    QuietSetter setter;
    EditorShell shell(*editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("song timeline", error)) << error;
    shell.show();

    WidgetRegistry registry;
    ScopedWidgetRegistry active(registry);
    // This first frame lays the window out; clearing the registry afterwards leaves only the
    // records of the frame that capture_frame draws, which the lookups below then read.
    shell.draw_frame();
    registry.clear();
    const RgbaImage image = shell.capture_frame();
    const float scale = shell.pixels_per_point();
    // Turns a point offset inside a named block into a pixel of the captured image by scaling
    // points by pixels_per_point, e.g. min.x 10 plus dx 5 at scale 2 reads pixel column 30.
    auto pixel = [&](const char* label, float dx, float dy, bool from_right = false) {
        const WidgetRecord* block = registry.find(label);
        EXPECT_NE(block, nullptr) << label;
        // After the failed expectation a blank pixel is returned, so the other probes still run
        // and report.
        if (block == nullptr) return RgbaPixel{};
        // With from_right the offset is taken in from the block's right edge, which is where the
        // mark is probed.
        const float x = from_right ? block->max.x - dx : block->min.x + dx;
        return image.at(int(x * scale), int((block->min.y + dy) * scale));
    };
    // Near a block's lower left corner, clear of its letter.
    const RgbaPixel playing = pixel("B##song_block1", 5.f, 52.f);
    const RgbaPixel resting = pixel("A##song_block0", 5.f, 52.f);
    const RgbaPixel mark = pixel("C##song_block2", 6.f, 6.f, true);
    const RgbaPixel unmarked = pixel("A##song_block0", 6.f, 6.f, true);
    EXPECT_TRUE(test::near_colour(playing, {52, 228, 234, 255}, 6)) << test::colour_text(playing);
    EXPECT_TRUE(test::near_colour(resting, {30, 35, 45, 255}, 6)) << test::colour_text(resting);
    // The mark is checked with a looser tolerance than the block fills.
    EXPECT_TRUE(test::near_colour(mark, {255, 60, 60, 255}, 30)) << test::colour_text(mark);
    EXPECT_TRUE(test::near_colour(unmarked, {30, 35, 45, 255}, 6)) << test::colour_text(unmarked);

    // With the sequencer stopped no block is lit.
    static_cast<VarekEditor&>(*editor).with_state(
        [](EditorState& state) { state.params->seq_run.set_value(false); });
    // Cleared again so the lookup sees the block as drawn in the stopped frame, probed at the same
    // spot as the lit one.
    registry.clear();
    const RgbaImage stopped = shell.capture_frame();
    const WidgetRecord* block = registry.find("B##song_block1");
    ASSERT_NE(block, nullptr);
    const RgbaPixel idle = stopped.at(int((block->min.x + 5.f) * scale), int((block->min.y + 52.f) * scale));
    EXPECT_TRUE(test::near_colour(idle, {30, 35, 45, 255}, 6)) << test::colour_text(idle);
    shell.close();
}

}  // namespace
}  // namespace varek
