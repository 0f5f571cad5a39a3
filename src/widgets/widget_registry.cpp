/*
 * Records the widgets drawn into whichever WidgetRegistry a ScopedWidgetRegistry made active on
 * this thread, and finds them again by label. With no registry active, record_last_item does
 * nothing. Scopes nest, and each one restores the registry before it when destroyed.
 */
#include "widgets/widget_registry.h"

#include <imgui_internal.h>

namespace varek {
namespace {

thread_local WidgetRegistry* active_registry = nullptr;

// A record matches its full label or its visible part. For example, "Gain##3" is found by "Gain"
// or by "Gain##3".
bool matches(const WidgetRecord& record, std::string_view label) {
    return record.label == label || visible_label(record.label) == label;
}

}  // namespace

std::string_view visible_label(std::string_view label) {
    // Without "##", find gives npos and substr keeps the whole label.
    return label.substr(0, label.find("##"));
}

const WidgetRecord* WidgetRegistry::find(std::string_view label) const {
    for (const WidgetRecord& record : records_) {
        if (matches(record, label)) return &record;
    }
    return nullptr;
}

// find returns the first match in record order, while this returns every match, since visible
// labels can repeat.
std::vector<const WidgetRecord*> WidgetRegistry::find_all(std::string_view label) const {
    std::vector<const WidgetRecord*> found;
    for (const WidgetRecord& record : records_) {
        if (matches(record, label)) found.push_back(&record);
    }
    return found;
}

WidgetRegistry* active_widget_registry() {
    return active_registry;
}

ScopedWidgetRegistry::ScopedWidgetRegistry(WidgetRegistry& registry) : previous_(active_registry) {
    active_registry = &registry;
}

ScopedWidgetRegistry::~ScopedWidgetRegistry() {
    active_registry = previous_;
}

void record_last_item(std::string_view kind, std::string_view label, std::string_view text) {
    WidgetRegistry* registry = active_registry;
    if (registry == nullptr) return;
    // Reads ImGui's last submitted item, so this must follow the widget call it records.
    const ImGuiLastItemData& item = GImGui->LastItemData;
    WidgetRecord record;
    record.kind = kind;
    record.label = label;
    record.min = item.Rect.Min;
    record.max = item.Rect.Max;
    record.enabled = (item.InFlags & ImGuiItemFlags_Disabled) == 0;
    record.text = text;
    record.id = item.ID;
    registry->add(std::move(record));
}

}  // namespace varek
