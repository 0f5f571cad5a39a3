#include "editor/varek_editor.h"

#include <mutex>

#include "editor/editor_context.h"
#include "editor/editor_frame.h"
#include "editor/frame_watch.h"
#include "editor/shortcuts/keyboard_shortcuts.h"

namespace varek {

VarekEditor::VarekEditor(std::shared_ptr<PluginParams> params, std::unique_ptr<EditorState> state)
    : params_(std::move(params)), state_(std::move(state)) {}

VarekEditor::~VarekEditor() = default;

void VarekEditor::open(EditorFrameContext& frame) {
    std::unique_lock lock(state_mutex_);
    memory_.clear();
    EditorContext ui{frame, memory_};
    editor_build(ui, *state_);
}

void VarekEditor::update(EditorFrameContext& frame, ParamSetter& setter) {
    std::unique_lock lock(state_mutex_);
    EditorContext ui{frame, memory_};
    editor_update(ui, setter, *state_);
}

bool VarekEditor::key_event(const EditorKeyEvent& event) {
    std::unique_lock lock(state_mutex_);
    return shortcut_key_event(memory_, event);
}

bool VarekEditor::animating() const {
    // Only tried: a host that calls back into the shell while this editor
    // draws (the lock held on this very thread) gets its answer at the next tick.
    std::unique_lock lock(state_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    const FrameWatch* watch = find_frame_watch(memory_);
    return watch != nullptr && watch->moved();
}

}  // namespace varek
