#pragma once
// The window shell's input: X events (or a script's) in the order they came,
// handed to ImGui one frame at a time. ImGui 1.86 reads input as state once
// per frame, so a button pressed and released inside one frame would be
// lost; the queue ends a frame before an event that would undo something
// the frame already holds, and the rest waits for the next frame.
//
// Threads: the GUI thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace varek {

struct ShellInput {
    enum class Kind : std::uint8_t {
        PointerMove,   // x, y
        PointerLeave,  // the pointer left the window
        ButtonDown,    // button, x, y
        ButtonUp,      // button, x, y
        Wheel,         // wheel_x, wheel_y (notches; up and left positive)
        Key,           // key, pressed, repeat, text
        FocusLost,     // the window lost the keyboard: every key is up
    };
    Kind kind = Kind::PointerMove;
    // Framebuffer pixels from the window's top-left corner.
    float x = 0.f;
    float y = 0.f;
    int button = 0;  // 0 left, 1 right, 2 middle, 3 back, 4 forward
    float wheel_x = 0.f;
    float wheel_y = 0.f;
    int key = 0;  // an EditorKey
    bool pressed = true;
    bool repeat = false;
    std::string text;  // UTF-8 typed by a key press
    // Modifier state with this event taken into account.
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;

    static ShellInput move(float x, float y);
    static ShellInput button_event(bool down, int button, float x, float y);
    static ShellInput key_event(int key, bool pressed, std::string text = {});
};

class ShellInputQueue {
public:
    void push(ShellInput event);
    bool empty() const { return events_.empty(); }
    std::size_t size() const { return events_.size(); }
    void clear() { events_.clear(); }

    // Moves the events of the next frame into `frame` (cleared first):
    // events in order, up to the first that would
    // - change a button or key that this frame already changed (a press and
    //   its release go to two frames, as do a release and the next press),
    // - move the pointer after this frame pressed or released a button (the
    //   button's position is the one ImGui sees),
    // - lift every key (focus out) in a frame that changed a key, or change a
    //   key after that.
    // Moves, wheel steps and typed text before that point all join the frame.
    void take_frame(std::vector<ShellInput>& frame);

private:
    std::deque<ShellInput> events_;
};

}  // namespace varek
