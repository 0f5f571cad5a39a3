#pragma once
// The instrument's editor as the plug-in framework and its window shell see
// it: one per instance, built with it (build_editor) and kept until it goes.
// It owns the editor state and the GUI memory of the open window; the shell
// owns the window and the ImGui context and calls in on the GUI thread.
//
// Opening a window clears the GUI memory (a new window starts on channel 1,
// layer A, with no popups or markers) and applies the kept zoom; closing it
// keeps everything in the editor state. Dropping the editor drops the state,
// which stops and joins the bridge thread and the text-to-sound jobs.

#include <memory>
#include <optional>
#include <shared_mutex>
#include <utility>

#include "editor/editor_state.h"
#include "editor/gui_memory.h"
#include "framework/gui/plugin_editor.h"

namespace varek {

class VarekEditor final : public PluginEditor {
public:
    // Host main thread (the instance's creation).
    VarekEditor(std::shared_ptr<PluginParams> params, std::unique_ptr<EditorState> state);
    ~VarekEditor() override;

    EditorWindowState& window_state() override { return params_->editor_window_state; }
    std::optional<float> initial_scale() const override { return 1.0f; }

    void open(EditorFrameContext& frame) override;
    void update(EditorFrameContext& frame, ParamSetter& setter) override;
    void closed() override {}
    bool key_event(const EditorKeyEvent& event) override;
    // Whether something the last frame showed has moved since (the frame
    // watch, editor/frame_watch.h): a parameter the host set, a meter, the
    // sequencer's position, a worker's result, a blink that is due.
    bool animating() const override;

    // GUI thread (tests: the thread that drives the editor). The state under
    // the editor's lock.
    template <class F>
    decltype(auto) with_state(F&& f) {
        std::unique_lock lock(state_mutex_);
        return std::forward<F>(f)(*state_);
    }
    // GUI thread. The open window's memory.
    GuiMemory& memory() { return memory_; }

private:
    std::shared_ptr<PluginParams> params_;
    mutable std::shared_mutex state_mutex_;
    std::unique_ptr<EditorState> state_;
    GuiMemory memory_;
};

}  // namespace varek
