#pragma once
// What the knobs of one ImGui context remember between frames: the value of
// each knob since its last drag started, the host gestures now open, and
// whether a knob refused typing (widget::refuse_typing in widgets.h). It
// lives inside the context (a context hook owns it) and goes with it.
//
// A gesture whose knob is not drawn in a frame (its panel closed, its tab
// switched, its window hidden mid-drag) is ended at the end of that frame,
// and any gesture still open when the context is destroyed is ended then:
// a host never sees a begin without its end. So the setter a knob was drawn
// with must outlive its open gesture (the window shell's does).
//
// Threads: GUI thread, with the context current.

#include <imgui.h>

#include <optional>

#include "framework/params/param.h"
#include "framework/params/param_setter.h"

namespace varek {

class KnobGestures {
public:
    // The current context's record, made on first use.
    static KnobGestures& current();

    // The value kept for knob `id`, if any.
    std::optional<float> value(ImGuiID id) const;
    void set_value(ImGuiID id, float value);

    bool is_open(ImGuiID id) const;
    // Sends begin and keeps the gesture open until end() or the knob goes.
    void begin(ImGuiID id, Param& param, ParamSetter& setter);
    // The knob was drawn this frame with its gesture open.
    void touch(ImGuiID id);
    // Sends end for knob `id`'s open gesture.
    void end(ImGuiID id);
    // Ends every open gesture whose knob was not drawn in frame `frame`.
    void end_untouched(int frame);
    void end_all();
    int open_count() const { return open_.Size; }

    // A knob got the click that types into a number field in frame `frame`.
    void refuse_typing(int frame) { refused_frame_ = frame; }
    bool typing_refused() const { return refused_frame_ >= 0; }
    void end_refused_typing() { refused_frame_ = -1; }
    // The end of frame `frame`: a press of the pointer after the refused
    // click ends the refusal.
    void end_frame_of_refusal(int frame, bool pointer_pressed);

private:
    struct Open {
        ImGuiID id = 0;
        Param* param = nullptr;
        ParamSetter* setter = nullptr;
        int frame = 0;
    };
    void end_at(int index);

    ImGuiStorage values_;
    ImVector<Open> open_;
    int refused_frame_ = -1;
};

}  // namespace varek
