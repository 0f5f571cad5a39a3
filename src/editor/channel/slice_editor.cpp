/*
 * Builds one frame of the slice editor: the button row, the help line, and the waveform area with
 * one invisible button per marker handle laid over it. The marker list is sanitized first. The
 * waveform then applies its edits in a fixed order: handle drags and the right-click delete, then
 * sanitize and normalize, and last the left-click add. The picture goes through a Painter over the
 * window's draw list, in the layers backdrop, markers and frame. The slot label is pushed as an ID
 * around the waveform, so handle ids differ between slots.
 */
#include "editor/channel/slice_editor.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <string>

#include "editor/channel/channel_text.h"
#include "editor/channel/slice_editor_picture.h"
#include "editor/channel/slice_marker_edits.h"
#include "widgets/painter.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr const char* HELP_LINE =
    "Left-click on waveform to add a slice  \xC2\xB7  Drag markers to move  \xC2\xB7  Right-click marker to "
    "delete";

void vertical_separator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

void hover_text(const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// The count at the right end of the row, centred on the row's height.
void count_at_row_end(const std::vector<float>& markers, float row_height) {
    const std::string label = slice_count_label(markers);
    const float width = sized_text_width(label, 11.f);
    ImGui::SameLine();
    const float right = ImGui::GetWindowContentRegionMax().x;
    const ImVec2 cursor = ImGui::GetCursorPos();
    // The text height is taken as the 11-point size rather than measured.
    const float text_height = 11.f;
    // std::max keeps the label to the right of the last button when the row is narrow. Example:
    // right edge 600 and width 40 put it at 560, unless the cursor is already past 560.
    ImGui::SetCursorPos(
        ImVec2(std::max(cursor.x, right - width), cursor.y + (row_height - text_height) * 0.5f));
    sized_text(label, 11.f, &SLICE_DIM_TEXT);
    record_last_item("text", "slice_count", label);
}

// Holds a delete request until the handle loop ends, so the list is not shortened while the loop
// still indexes it. If several handles set it, the last one wins.
struct HandleInput {
    std::optional<std::size_t> delete_index;
};

// Marker i's handle: paint, hover text, right click and drag.
void marker_handle(std::vector<float>& markers, std::size_t i, const SliceRect& w, HandleInput& input,
                   Painter& painter) {
    // `before` is the position at the start of the frame. The handle square is placed and painted
    // there even when the drag below moves the marker, while the tooltip reads the moved value.
    const float before = markers[i];
    const SliceRect square = slice_handle_rect(w, before);
    ImGui::SetCursorScreenPos(square.min);
    // Combined with the slot label pushed by the caller, this gives each handle an id per slot and
    // index.
    ImGui::PushID(int(i));
    ImGui::InvisibleButton("slice_drag", ImVec2(square.max.x - square.min.x, square.max.y - square.min.y),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ImGui::PopID();
    record_last_item("slice_handle", "slice_handle_" + std::to_string(i + 1), std::to_string(before));
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) input.delete_index = i;
    // Not on the press itself: the pointer may have jumped there in that
    // frame (a touch, a tablet), and that jump is no drag.
    if (active && !ImGui::IsItemActivated() && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        // Passes the pointer's horizontal movement for this frame together with the waveform's
        // width in pixels, which is the scale of the 0..1 position.
        drag_slice_marker(markers, i, ImGui::GetIO().MouseDelta.x, w.max.x - w.min.x);
    }
    draw_slice_marker(painter, w, i, before, hovered || active);
    if (hovered) {
        char line[64];
        // Example: a marker at 0.254 reads "pos 25.4 %".
        std::snprintf(line, sizeof line, "Slice %zu \xC2\xB7 pos %.1f %%", i + 1, double(markers[i] * 100.f));
        ImGui::SetTooltip("%s\nDrag to move \xC2\xB7 Right-click to delete", line);
    }
}

void waveform_area(std::vector<float>& markers, std::span<const float> peaks) {
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // The area never gets a zero width, and it never gets shorter than SLICE_AREA_MIN_HEIGHT, even
    // in a small window.
    const ImVec2 size(std::max(avail.x, 1.f), std::max(avail.y, SLICE_AREA_MIN_HEIGHT));
    const bool clicked = ImGui::InvisibleButton(
        "slice_area", size,
        ImGuiButtonFlags(ImGuiButtonFlags_MouseButtonLeft) | ImGuiButtonFlags_AllowItemOverlap);
    // Lets the handle buttons submitted later over the area take the hover from it.
    ImGui::SetItemAllowOverlap();
    const ImVec2 area_min = ImGui::GetItemRectMin();
    const ImVec2 area_max = ImGui::GetItemRectMax();
    record_last_item("picture", "slice_waveform", slice_count_label(markers));
    const SliceRect w = slice_waveform_rect(area_min, area_max);
    // A scrolled-away area draws nothing and also skips the handles, the delete, the sanitize and
    // normalize, and the click add for this frame.
    if (!ImGui::IsRectVisible(w.min, w.max)) return;

    ImDrawList* list = ImGui::GetWindowDrawList();
    DrawListPainter painter(*list, ImGui::GetStyle().Alpha);
    draw_slice_backdrop(painter, w, peaks, markers);

    HandleInput input;
    for (std::size_t i = 0; i < markers.size(); ++i) marker_handle(markers, i, w, input, painter);
    // Applied only after the loop, so every handle was drawn with the index it was shown under.
    if (input.delete_index) delete_slice_marker(markers, *input.delete_index);
    // Drags may push a marker past its neighbour or out of range; these two calls bring the list
    // back to its normal form.
    sanitize_slice_markers(markers);
    normalize_slice_markers(markers);

    const float width = w.max.x - w.min.x;
    if (clicked && width > 0.f && ImGui::IsMousePosValid()) {
        // Pointer x is turned into a fraction of the width. Example: x 350 over a waveform
        // starting at 100 and 500 wide gives (350 - 100) / 500 = 0.5.
        add_slice_marker(markers, (ImGui::GetIO().MousePos.x - w.min.x) / width);
    }
    draw_slice_frame(painter, w);
    // The handles moved the cursor; the area's own bottom is where the
    // window's content ends.
    ImGui::SetCursorScreenPos(ImVec2(area_min.x, area_max.y));
    // An empty item after moving the cursor makes the window's content end at the area's bottom.
    ImGui::Dummy(ImVec2(0.f, 0.f));
}

}  // namespace

// Close, add and clear sit on one line with vertical separators between them, and the slice count
// is pushed to the row's right end. The Close button's height serves as the row height.
void slice_editor_buttons(std::vector<float>& markers, bool& close_requested) {
    const float row_top = ImGui::GetCursorPosY();
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(SLICE_DIM_TEXT));
    if (widget::button("\xE2\x9C\x96 Close")) close_requested = true;
    ImGui::PopStyleColor();
    const float row_height = ImGui::GetItemRectSize().y;
    vertical_separator();
    if (widget::button("+ Add slice at center")) add_slice_marker(markers, 0.5f);
    hover_text("Add a new slice marker at the waveform center.\nYou can drag it to the desired position.");
    vertical_separator();
    // Clear is disabled while there is nothing to clear. The hover check below uses
    // AllowWhenDisabled, so the tooltip still shows.
    ImGui::BeginDisabled(markers.empty());
    if (widget::button("Clear all slices")) markers.clear();
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("Remove all slice markers for this sample layer.");
    }
    count_at_row_end(markers, row_height);
    // Centring the count can leave the cursor above the row's bottom. The max puts the next line
    // at least one row plus item spacing below the row's top.
    ImGui::SetCursorPosY(
        std::max(ImGui::GetCursorPosY(), row_top + row_height + ImGui::GetStyle().ItemSpacing.y));
}

void sample_slice_editor(std::vector<float>& markers, std::span<const float> peaks,
                         std::string_view slot_label, bool& close_requested) {
    // A list from a file or an older frame may hold what no frame leaves.
    sanitize_slice_markers(markers);
    slice_editor_buttons(markers, close_requested);
    ImGui::Separator();
    sized_text(HELP_LINE, 10.f, &SLICE_DIM_TEXT);
    ImGui::Dummy(ImVec2(0.f, 4.f));
    // A std::string is built because PushID needs a null-terminated string, which a string_view
    // does not guarantee.
    ImGui::PushID(std::string(slot_label).c_str());
    waveform_area(markers, peaks);
    ImGui::PopID();
}

}  // namespace varek
