#pragma once
// The boxes the mix and effects page's pictures draw in. A picture box
// takes exactly its size at the cursor (hovering is all it senses) and
// hands out a painter clipped to it, with the text face the picture writes
// in; an inset box also paints the dark, outlined frame every effect
// picture sits in. The clip, the face and the painter last as long as the
// box object.
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include "framework/gui/editor_fonts.h"
#include "widgets/painter.h"
#include "widgets/rgba.h"

namespace varek {

inline constexpr Rgba INSET_FILL{8, 12, 20};
inline constexpr Rgba INSET_STROKE{70, 110, 150, 180};

// The inset frame: the fill at corner radius 4 and a 1-point stroke inside
// the rectangle.
void paint_inset_frame(Painter& painter, ImVec2 min, ImVec2 max);

class PictureBox {
public:
    // `face_size`: the baked size of the face the texts scale from.
    PictureBox(ImVec2 size, FontFace text_face, float face_size = 9.f);
    ~PictureBox();
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    Painter& painter() { return painter_; }
    ImVec2 min() const { return min_; }
    ImVec2 max() const { return max_; }
    bool hovered() const { return hovered_; }

private:
    ImVec2 min_;
    ImVec2 max_;
    bool hovered_ = false;
    bool pushed_font_ = false;
    DrawListPainter painter_;
};

// A picture box with the inset frame painted.
class InsetBox : public PictureBox {
public:
    InsetBox(ImVec2 size, FontFace text_face, float face_size = 9.f);
};

}  // namespace varek
