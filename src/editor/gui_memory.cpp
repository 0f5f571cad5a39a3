/*
 * Hashes fixed names with ImGui's string hash seeded with 0, and salts a name or id by hashing the
 * number's bytes seeded with it.
 */
#include "editor/gui_memory.h"

#include <imgui_internal.h>

namespace varek {

GuiId gui_id(std::string_view name) {
    return ImHashStr(name.data(), name.size(), 0);
}

GuiId gui_id(GuiId parent, std::uint64_t salt) {
    return ImHashData(&salt, sizeof(salt), parent);
}

GuiId gui_id(std::string_view name, std::uint64_t salt) {
    return gui_id(gui_id(name), salt);
}

}  // namespace varek
