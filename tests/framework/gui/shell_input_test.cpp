/*
 * Tests how ShellInputQueue splits pushed events into frames, one frame per take_frame. A press
 * and its release always land in different frames, so ImGui sees the state change. Moves that
 * follow a press wait for the next frame. Key repeats and wheel steps join whatever frame is open,
 * and a focus loss after a press waits a frame. Runs of plain moves collapse into one that keeps
 * the last place, while a move carrying a modifier stays separate.
 */
#include "framework/gui/shell_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/editor_keys.h"

namespace varek {
namespace {

using Kind = ShellInput::Kind;

// A default event with only its kind set, as the shell reports the keyboard going away.
ShellInput focus_lost() {
    ShellInput event;
    event.kind = Kind::FocusLost;
    return event;
}

// A key press marked as auto-repeat. Repeats may share a frame with the first press.
ShellInput repeat(int key) {
    ShellInput event = ShellInput::key_event(key, true, "a");
    event.repeat = true;
    return event;
}

// A wheel event carrying only a vertical step. Wheel events join whatever frame is open.
ShellInput wheel(float y) {
    ShellInput event;
    event.kind = Kind::Wheel;
    event.wheel_y = y;
    return event;
}

// A compact picture of the frames: kinds per frame.
std::vector<std::vector<Kind>> frames_of(std::vector<ShellInput> events) {
    ShellInputQueue queue;
    for (auto& event : events) queue.push(std::move(event));
    std::vector<std::vector<Kind>> frames;
    std::vector<ShellInput> frame;
    while (!queue.empty()) {
        queue.take_frame(frame);
        // If take_frame took nothing while the queue is not empty, the loop would never end; the
        // break stops it after reporting the failure.
        EXPECT_FALSE(frame.empty()) << "a frame took nothing";
        if (frame.empty()) break;
        std::vector<Kind> kinds;
        for (const auto& event : frame) kinds.push_back(event.kind);
        frames.push_back(kinds);
    }
    return frames;
}

TEST(ShellInputQueue, APressAndItsReleaseReachImGuiInTwoFrames) {
    const auto down = ShellInput::button_event(true, 0, 10, 10);
    const auto up = ShellInput::button_event(false, 0, 10, 10);
    const auto right_down = ShellInput::button_event(true, 1, 10, 10);
    const auto move = ShellInput::move(20, 20);
    const auto key_a = ShellInput::key_event('A', true, "a");
    const auto key_a_up = ShellInput::key_event('A', false);
    const struct {
        const char* name;
        std::vector<ShellInput> events;
        std::vector<std::vector<Kind>> frames;
    } cases[] = {
        {"click within a frame", {move, down, up}, {{Kind::PointerMove, Kind::ButtonDown}, {Kind::ButtonUp}}},
        {"double click",
         {down, up, down, up},
         {{Kind::ButtonDown}, {Kind::ButtonUp}, {Kind::ButtonDown}, {Kind::ButtonUp}}},
        {"two buttons at once", {down, right_down}, {{Kind::ButtonDown, Kind::ButtonDown}}},
        {"a drag's moves wait for the press's frame to pass",
         {down, move, move, up},
         {{Kind::ButtonDown}, {Kind::PointerMove, Kind::ButtonUp}}},
        {"a typed key", {key_a, key_a_up}, {{Kind::Key}, {Kind::Key}}},
        {"a held key's repeats type in the same frame",
         {key_a, repeat('A'), repeat('A'), key_a_up},
         {{Kind::Key, Kind::Key, Kind::Key}, {Kind::Key}}},
        {"wheel steps join any frame",
         {down, wheel(1), wheel(1), up},
         {{Kind::ButtonDown, Kind::Wheel, Kind::Wheel}, {Kind::ButtonUp}}},
        {"losing the keyboard after a press waits a frame",
         {key_a, focus_lost(), key_a},
         {{Kind::Key}, {Kind::FocusLost}, {Kind::Key}}},
    };
    // Each case compares the whole frame split, so an event landing one frame early or late fails
    // the case.
    for (const auto& c : cases) EXPECT_EQ(frames_of(c.events), c.frames) << c.name;
}

TEST(ShellInputQueue, MovesInARowKeepOnlyTheLastPlace) {
    ShellInputQueue queue;
    // The 100 plain moves, x = 0 to 99, collapse into one move at x = 99.
    for (int i = 0; i < 100; ++i) queue.push(ShellInput::move(float(i), 1.f));
    ShellInput shift_move = ShellInput::move(200, 1);
    shift_move.shift = true;
    queue.push(shift_move);
    // Two entries remain: the collapsed plain move and the shift move, which is not merged into
    // it.
    EXPECT_EQ(queue.size(), 2u);
    std::vector<ShellInput> frame;
    queue.take_frame(frame);
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].x, 99.f);
    EXPECT_TRUE(frame[1].shift);
}

}  // namespace
}  // namespace varek
