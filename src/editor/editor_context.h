#pragma once
// What every panel, row and window of the editor gets besides the editor
// state and the parameter setter: the window shell's services for this frame
// and the GUI memory of the open window. Drawing itself goes through ImGui,
// whose context the shell has made current.
//
// Threads: GUI thread, for one frame.

#include "editor/address_opener.h"
#include "editor/gui_memory.h"
#include "framework/gui/plugin_editor.h"

namespace varek {

struct EditorContext {
    EditorFrameContext& frame;
    GuiMemory& memory;
    // Where links go; null: the system's default browser.
    AddressOpener* addresses = nullptr;

    AddressOpener& address_opener() const {
        return addresses != nullptr ? *addresses : system_address_opener();
    }
};

}  // namespace varek
