#pragma once
// What only the editor's GUI remembers between frames: the selected channel
// and layer, open popups and windows, drag snapshots, per-channel markers.
// None of it belongs to the project or is saved; it lives as long as one
// opened window (the editor clears it when a window opens), unlike
// EditorState, which lives as long as the instance.
//
// Values are typed and keyed by a hashed id. An id is made from a fixed
// text, optionally salted with numbers (a channel, a step), and does not
// depend on ImGui's id stack, so any panel can reach a value by its name:
//
//     auto& open = memory.get_or_insert<bool>(gui_id("midi_cc_window"), false);
//     memory.set(gui_id("prev_layer_b", channel), true);
//     memory.remove(gui_id("drag_snapshot", channel));
//
// A value read back with another type than it was stored with counts as
// absent (get gives the fallback, get_or_insert replaces it).
//
// Threads: GUI thread only.

#include <any>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace varek {

// Same width as ImGui's ids, so a value may also be kept under an ImGui id.
using GuiId = std::uint32_t;

// Any thread. The id of a fixed name, and of a name or id salted with a number.
GuiId gui_id(std::string_view name);
GuiId gui_id(std::string_view name, std::uint64_t salt);
GuiId gui_id(GuiId parent, std::uint64_t salt);

class GuiMemory {
public:
    // The value under `id`, or null when there is none of type T.
    template <class T>
    T* find(GuiId id) {
        auto it = values_.find(id);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T>
    const T* find(GuiId id) const {
        auto it = values_.find(id);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }

    // A copy of the value under `id`, or `fallback` when there is none of type T.
    template <class T>
    T get(GuiId id, T fallback) const {
        const T* value = find<T>(id);
        return value != nullptr ? *value : std::move(fallback);
    }

    // The value under `id`, stored first as `initial` when there is none of
    // type T. The reference stays valid until the id is removed or replaced.
    template <class T>
    T& get_or_insert(GuiId id, T initial = T{}) {
        if (T* value = find<T>(id)) return *value;
        std::any& slot = values_[id];
        return slot.emplace<T>(std::move(initial));
    }

    template <class T>
    void set(GuiId id, T value) {
        values_[id] = std::move(value);
    }

    bool contains(GuiId id) const { return values_.count(id) != 0; }
    void remove(GuiId id) { values_.erase(id); }
    void clear() { values_.clear(); }
    std::size_t size() const { return values_.size(); }

private:
    std::unordered_map<GuiId, std::any> values_;
};

}  // namespace varek
