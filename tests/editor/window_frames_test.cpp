// The instrument's whole editor in the real window shell on a private X
// server, driven by timer ticks as a host drives it: once the frames of
// opening have settled, an untouched window of a stopped, silent instance
// draws nothing, and a change from outside (the host, the audio thread, a
// worker) draws one frame at the next tick.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/gui/editor_shell.h"
#include "support/editor/editor_harness.h"
#include "support/editor/recording_param_setter.h"
#include "support/xvfb_display.h"

namespace varek {
namespace {

// Ticks until `quiet` ticks in a row drew nothing; false when that does not
// happen within `limit` ticks.
bool settle(EditorShell& shell, int limit, int quiet = 10) {
    int still = 0;
    for (int tick = 0; tick < limit && still < quiet; ++tick) {
        const std::uint64_t before = shell.frames();
        shell.on_timer();
        still = shell.frames() == before ? still + 1 : 0;
    }
    return still >= quiet;
}

TEST(WindowFrames, AnUntouchedWindowDrawsNothingAndEachOutsideChangeDrawsAtTheNextTick) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    test::EditorHarness::Options options;
    options.open = false;
    test::EditorHarness h(options);
    test::RecordingParamSetter setter;
    EditorShell shell(h.editor(), setter);
    shell.set_timer_driven(true);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("idle editor", error)) << error;
    shell.show();
    ASSERT_TRUE(settle(shell, 200));
    const std::uint64_t settled = shell.frames();
    for (int tick = 0; tick < 30; ++tick) shell.on_timer();
    EXPECT_EQ(shell.frames(), settled) << "an untouched window drew frames";

    EditorState& state = h.state();
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a parameter the host set", [&] { state.params->channels[0].layer_a.level.set_plain_value(-12.f); }},
        {"an opened patch from a dialog thread",
         [&] {
             state.file_results->enqueue(PatchText{"{}", 2});
         }},
        {"the shown channel's levels", [&] { state.live_meters->spectrum[0][0].store(0x80808080u); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(settle(shell, 400));
        const std::uint64_t before = shell.frames();
        change.make();
        // The host's next tick, once the last frame's own time has passed.
        std::this_thread::sleep_until(shell.paced_until());
        shell.on_timer();
        EXPECT_GE(shell.frames(), before + 1);
    }
    shell.close();
}

}  // namespace
}  // namespace varek
