/*
 * Builds the boxes the effect pictures paint in. The constructor reserves the box at the cursor,
 * pushes a clip and, if the face is found, a font. The destructor pops them in reverse order. It
 * fetches the current window's draw list again, so a box has to be destroyed while the same window
 * is still current.
 */
#include "editor/channel/fx_picture_box.h"

#include "widgets/widget_registry.h"

namespace varek {

void paint_inset_frame(Painter& painter, ImVec2 min, ImVec2 max) {
    painter.rect_filled(min, max, INSET_FILL, 4.f);
    // The outline is inset by half a pixel so that the whole 1-point stroke falls inside the box's
    // clip.
    painter.rect_outline(ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f), INSET_STROKE,
                         4.f, 1.f);
}

PictureBox::PictureBox(ImVec2 size, FontFace text_face, float face_size)
    : min_(ImGui::GetCursorScreenPos()),
      max_(min_.x + size.x, min_.y + size.y),
      painter_(*ImGui::GetWindowDrawList()) {
    // Dummy makes the box the last item, which IsItemHovered and record_last_item refer to.
    ImGui::Dummy(size);
    record_last_item("picture", "picture_box", "");
    hovered_ = ImGui::IsItemHovered();
    ImGui::GetWindowDrawList()->PushClipRect(min_, max_, true);
    const FontChoice font = editor_font(*ImGui::GetIO().Fonts, text_face, face_size);
    if (font.font != nullptr) {
        ImGui::PushFont(font.font);
        pushed_font_ = true;
    }
}

PictureBox::~PictureBox() {
    if (pushed_font_) ImGui::PopFont();
    ImGui::GetWindowDrawList()->PopClipRect();
}

InsetBox::InsetBox(ImVec2 size, FontFace text_face, float face_size)
    : PictureBox(size, text_face, face_size) {
    paint_inset_frame(painter(), min(), max());
}

}  // namespace varek
