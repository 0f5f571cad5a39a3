#pragma once
// A list of the widgets one frame drew: kind, label, rectangle, enabled and
// the text shown. The editor's own widget wrappers (widgets/widgets.h) and
// any custom widget that calls record_last_item() add themselves while a
// registry is active, so headless tests can find a widget by its label and
// aim the pointer at it. In the product no registry is active and recording
// costs one pointer test per widget.
//
// Threads: GUI thread (the registry is per thread).

#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

namespace varek {

struct WidgetRecord {
    std::string kind;   // "button", "checkbox", "combo", "combo_item", "slider", "text_input", ...
    std::string label;  // as drawn, ids included ("Play##transport")
    ImVec2 min;         // screen rectangle in points
    ImVec2 max;
    bool enabled = true;
    std::string text;  // what it shows: its visible label, "on"/"off", the value, the field's text
    ImGuiID id = 0;

    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

// The part of a label that is drawn: everything before "##".
std::string_view visible_label(std::string_view label);

class WidgetRegistry {
public:
    void clear() { records_.clear(); }
    void add(WidgetRecord record) { records_.push_back(std::move(record)); }
    const std::vector<WidgetRecord>& records() const { return records_; }

    // The first widget whose label, or visible label, is `label`; null when none.
    const WidgetRecord* find(std::string_view label) const;
    // Every such widget, in drawing order.
    std::vector<const WidgetRecord*> find_all(std::string_view label) const;

private:
    std::vector<WidgetRecord> records_;
};

// The registry widgets record into on this thread, or null.
WidgetRegistry* active_widget_registry();

// Makes `registry` the active one for its lifetime (tests, the gallery).
class ScopedWidgetRegistry {
public:
    explicit ScopedWidgetRegistry(WidgetRegistry& registry);
    ~ScopedWidgetRegistry();
    ScopedWidgetRegistry(const ScopedWidgetRegistry&) = delete;
    ScopedWidgetRegistry& operator=(const ScopedWidgetRegistry&) = delete;

private:
    WidgetRegistry* previous_;
};

// GUI thread, right after an item was submitted to ImGui: records it (its
// rectangle, id and whether it is disabled) when a registry is active.
void record_last_item(std::string_view kind, std::string_view label, std::string_view text);

}  // namespace varek
