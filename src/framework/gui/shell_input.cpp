/*
 * Builds shell input events and queues them. push merges consecutive pointer moves. take_frame
 * cuts the queue into frames so that ImGui, which reads input state once per frame, sees every
 * press and release. An event that does not fit the current frame stays at the front for the next
 * call.
 */
#include "framework/gui/shell_input.h"

#include <algorithm>
#include <utility>

namespace varek {

ShellInput ShellInput::move(float x, float y) {
    ShellInput event;
    event.kind = Kind::PointerMove;
    event.x = x;
    event.y = y;
    return event;
}

ShellInput ShellInput::button_event(bool down, int button, float x, float y) {
    ShellInput event;
    event.kind = down ? Kind::ButtonDown : Kind::ButtonUp;
    event.button = button;
    event.x = x;
    event.y = y;
    return event;
}

// Modifiers and repeat stay false; the caller sets them.
ShellInput ShellInput::key_event(int key, bool pressed, std::string text) {
    ShellInput event;
    event.kind = Kind::Key;
    event.key = key;
    event.pressed = pressed;
    event.text = std::move(text);
    return event;
}

void ShellInputQueue::push(ShellInput event) {
    // Moves in a row keep only the last place: ImGui sees one per frame.
    if (event.kind == ShellInput::Kind::PointerMove && !events_.empty()) {
        ShellInput& last = events_.back();
        if (last.kind == ShellInput::Kind::PointerMove && last.ctrl == event.ctrl &&
            last.shift == event.shift && last.alt == event.alt && last.super == event.super) {
            last = std::move(event);
            return;
        }
    }
    events_.push_back(std::move(event));
}

void ShellInputQueue::take_frame(std::vector<ShellInput>& frame) {
    frame.clear();
    // A frame touches few buttons and keys, so plain vectors with a linear search suffice.
    std::vector<int> buttons_changed;
    std::vector<int> keys_changed;
    bool all_keys_up = false;
    auto contains = [](const std::vector<int>& list, int value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    while (!events_.empty()) {
        const ShellInput& event = events_.front();
        bool fits = true;
        switch (event.kind) {
            case ShellInput::Kind::PointerMove:
            case ShellInput::Kind::PointerLeave:
                // A move after a button change waits for the next frame. With a press at (10, 10)
                // and then a move to (50, 50), ImGui sees the click at (10, 10).
                fits = buttons_changed.empty();
                break;
            case ShellInput::Kind::ButtonDown:
            case ShellInput::Kind::ButtonUp:
                fits = !contains(buttons_changed, event.button);
                if (fits) buttons_changed.push_back(event.button);
                break;
            case ShellInput::Kind::Key:
                // A held key's repeats keep it down: they only type.
                if (event.pressed && event.repeat) {
                    fits = !all_keys_up;
                    break;
                }
                // A press of A followed by its release: the release ends the frame and waits.
                fits = !all_keys_up && !contains(keys_changed, event.key);
                if (fits) keys_changed.push_back(event.key);
                break;
            case ShellInput::Kind::Wheel:
                break;
            case ShellInput::Kind::FocusLost:
                // Lifts every key: not in a frame that pressed one.
                fits = keys_changed.empty();
                all_keys_up = true;
                break;
        }
        // The first event always fits an empty frame, so each call on a non-empty queue takes at
        // least one event.
        if (!fits) break;
        // The moved-from element is popped right after.
        frame.push_back(std::move(events_.front()));
        events_.pop_front();
    }
}

}  // namespace varek
