/*
 * Keeps one KnobGestures per ImGui context, shared as UserData by two context hooks. The
 * end-of-frame hook ends the gestures whose knob was not drawn this frame and lifts a typing
 * refusal after a later pointer press. The shutdown hook ends the open gestures and deletes the
 * record. A knob calls begin, then touch in each later frame it is drawn, then end.
 */
#include "widgets/knob_gestures.h"

#include <imgui_internal.h>

#include <cmath>

namespace varek {
namespace {

bool any_pointer_press(const ImGuiContext& context) {
    for (const bool clicked : context.IO.MouseClicked) {
        if (clicked) return true;
    }
    return false;
}

void end_frame_hook(ImGuiContext* context, ImGuiContextHook* hook) {
    auto* gestures = static_cast<KnobGestures*>(hook->UserData);
    gestures->end_untouched(context->FrameCount);
    gestures->end_frame_of_refusal(context->FrameCount, any_pointer_press(*context));
}

void shutdown_hook(ImGuiContext*, ImGuiContextHook* hook) {
    auto* gestures = static_cast<KnobGestures*>(hook->UserData);
    gestures->end_all();
    delete gestures;
}

}  // namespace

KnobGestures& KnobGestures::current() {
    ImGuiContext& g = *GImGui;
    // The shutdown hook's callback marks this record; finding it means the context already has
    // one.
    for (const ImGuiContextHook& hook : g.Hooks) {
        if (hook.Callback == &shutdown_hook) return *static_cast<KnobGestures*>(hook.UserData);
    }
    auto* gestures = new KnobGestures;
    ImGuiContextHook hook;
    hook.UserData = gestures;
    hook.Type = ImGuiContextHookType_EndFramePre;
    hook.Callback = &end_frame_hook;
    ImGui::AddContextHook(&g, &hook);
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = &shutdown_hook;
    ImGui::AddContextHook(&g, &hook);
    return *gestures;
}

std::optional<float> KnobGestures::value(ImGuiID id) const {
    // NaN stands for no entry, so a stored NaN also reads as none.
    const float stored = values_.GetFloat(id, NAN);
    if (std::isnan(stored)) return std::nullopt;
    return stored;
}

void KnobGestures::set_value(ImGuiID id, float value) {
    values_.SetFloat(id, value);
}

bool KnobGestures::is_open(ImGuiID id) const {
    for (const Open& open : open_) {
        if (open.id == id) return true;
    }
    return false;
}

void KnobGestures::begin(ImGuiID id, Param& param, ParamSetter& setter) {
    // A second begin for an open knob sends nothing, so the host sees one begin per gesture.
    if (is_open(id)) return;
    setter.begin_set_parameter(param);
    open_.push_back({id, &param, &setter, GImGui->FrameCount});
}

void KnobGestures::touch(ImGuiID id) {
    for (Open& open : open_) {
        if (open.id == id) open.frame = GImGui->FrameCount;
    }
}

void KnobGestures::end(ImGuiID id) {
    for (int i = 0; i < open_.Size; ++i) {
        if (open_[i].id == id) {
            end_at(i);
            return;
        }
    }
}

void KnobGestures::end_untouched(int frame) {
    // Walks backwards so erasing entry i leaves the entries still to visit where they were.
    for (int i = open_.Size - 1; i >= 0; --i) {
        if (open_[i].frame != frame) end_at(i);
    }
}

void KnobGestures::end_frame_of_refusal(int frame, bool pointer_pressed) {
    // A press in the refused frame is the refused click itself and keeps the refusal. For example,
    // if typing was refused in frame 10, a press in frame 12 ends it.
    if (pointer_pressed && refused_frame_ != frame) refused_frame_ = -1;
}

void KnobGestures::end_all() {
    while (!open_.empty()) end_at(open_.Size - 1);
}

void KnobGestures::end_at(int index) {
    // Copied first, because erase shifts the later entries.
    const Open open = open_[index];
    open_.erase(open_.begin() + index);
    open.setter->end_set_parameter(*open.param);
}

}  // namespace varek
