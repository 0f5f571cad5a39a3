/*
 * Draws one step cell through a Painter: the background and the outline shown while it plays, the
 * two top squares with their labels, the trig-condition text, a lock dot, and then a dimmed value
 * area. draw_step_cell builds a ValueArea over the value rectangle and passes it, with the layout
 * and look, to draw_lane. draw_lane picks one picture per LaneMode. Trig, Acc and Roll share
 * draw_trigger_lanes, and Slice uses draw_slice_rows. Alpha values of 77 and 128 dim bars that are
 * off.
 */
#include "editor/pattern/step_cell_picture.h"

#include <cstdio>
#include <string>

#include "engine/sequencer/trig_condition_label.h"
#include "models/plock.h"
#include "util/bounded.h"

namespace varek {
namespace {

constexpr Rgba CELL_FILL{11, 13, 18};
constexpr Rgba SQUARE_OFF{50, 50, 50};
constexpr Rgba TRIGGER_ON{52, 228, 234};
constexpr Rgba RANDOM_ON{230, 80, 230};
constexpr Rgba CONDITION_TEXT{255, 215, 0};
constexpr float CONDITION_TEXT_SIZE = 6.5f;
constexpr Rgba LOCK_DOT{160, 80, 255};
constexpr Rgba BLACK{0, 0, 0};
constexpr Rgba WHITE{255, 255, 255};
constexpr Rgba ACCENT_BAR{255, 153, 0};
constexpr Rgba RATCHET_BAR{255, 255, 0};
constexpr Rgba MIDDLE_LINE{160, 160, 160};

// Returns a copy of `c` with only its alpha replaced, so the named colour constants are left as
// they are.
Rgba with_alpha(Rgba c, std::uint8_t a) {
    c.a = a;
    return c;
}

// The value area and the bar drawing inside it.
struct ValueArea {
    // Held by reference, so a ValueArea must not outlive the painter it was built with. Here it
    // lives only for one draw_step_cell call.
    Painter& painter;
    float left;
    float right;
    float top;
    float bottom;

    float height() const { return bottom - top; }
    // A bar rising from the bottom to `fraction` of the height (held to 0..1).
    void bar(float fraction, Rgba colour, float rounding = 2.f) const {
        // For a 70-point area, a fraction of 0.5 gives a 35-point bar ending at the bottom, inset
        // 2 points on each side. A fraction above 1 fills the whole height.
        const float h = bounded(fraction, 0.f, 1.f) * height();
        painter.rect_filled(ImVec2(left + 2.f, bottom - h), ImVec2(right - 2.f, bottom), colour, rounding);
    }
    float middle() const { return (top + bottom) * 0.5f; }
    void middle_line(Rgba colour) const {
        painter.line(ImVec2(left, middle()), ImVec2(right, middle()), colour, 1.f);
    }
    ImVec2 centre() const { return ImVec2((left + right) * 0.5f, middle()); }
};

// Draws nothing for a step without a trigger, in all three modes. Acc lights the bar only for an
// accent, and Roll only for two or more ratchets. Trig shows accent first, then ratchets, and
// otherwise half-transparent trigger colour. The bar is always full height.
void draw_trigger_lanes(const ValueArea& area, const Step& step, LaneMode mode) {
    if (!step.trigger) return;
    const bool ratchets = step.ratchet_count >= 2;
    Rgba colour;
    switch (mode) {
        case LaneMode::Acc:
            colour = step.accent ? ACCENT_BAR : with_alpha(ACCENT_BAR, 77);
            break;
        case LaneMode::Roll:
            colour = ratchets ? RATCHET_BAR : with_alpha(RATCHET_BAR, 77);
            break;
        default:
            colour = step.accent ? ACCENT_BAR : ratchets ? RATCHET_BAR : with_alpha(TRIGGER_ON, 128);
            break;
    }
    area.bar(1.f, colour);
    if (ratchets) {
        char text[8];
        // The count is shown as, for example, "x3", centred on the full bar.
        std::snprintf(text, sizeof(text), "x%u", unsigned(step.ratchet_count));
        area.painter.text_centred(area.centre(), text, BLACK, 11.f);
    }
}

// Splits the area into markers + 1 equal rows stacked from the bottom, with row k labelled k + 1.
// For example, 3 markers in a 72-point area give 4 rows of 18 points. The lit row is the one
// numbered slice_index, and slice_index 0 lights row 1 as well.
void draw_slice_rows(const ValueArea& area, float left, float right, const Step& step, std::size_t markers) {
    const std::size_t rows = markers + 1;
    const float row_height = area.height() / static_cast<float>(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        // Trimming 1 point off each row's lower edge leaves a visible gap between stacked rows.
        const float lo = area.bottom - static_cast<float>(k) * row_height - 1.f;
        const float hi = area.bottom - static_cast<float>(k + 1) * row_height;
        const bool lit = step.slice_index == k + 1 || (k == 0 && step.slice_index == 0);
        area.painter.rect_filled(ImVec2(left, hi), ImVec2(right, lo),
                                 lit ? Rgba{255, 200, 40} : Rgba{80, 70, 25}, 1.f);
        area.painter.text_centred(ImVec2((left + right) * 0.5f, (hi + lo) * 0.5f), std::to_string(k + 1),
                                  lit ? BLACK : Rgba{180, 160, 60}, 8.f);
    }
}

void draw_lane(const ValueArea& area, const StepCellLayout& cell, const Step& step,
               const StepCellLook& look) {
    switch (look.mode) {
        case LaneMode::Trig:
        case LaneMode::Acc:
        case LaneMode::Roll:
            draw_trigger_lanes(area, step, look.mode);
            break;
        case LaneMode::Pitch: {
            // Maps pitch_offset -24..24 to 0..1 of the height. An offset of 0 sits in the middle
            // and +12 at three quarters. Offsets beyond ±24 are held at the edge. The 4-point
            // marker is centred on that height.
            const float top =
                area.bottom - bounded((step.pitch_offset + 24.f) / 48.f, 0.f, 1.f) * area.height() - 2.f;
            area.painter.rect_filled(ImVec2(area.left + 2.f, top), ImVec2(area.right - 2.f, top + 4.f),
                                     Rgba{200, 100, 255}, 1.f);
            area.middle_line(with_alpha(MIDDLE_LINE, 128));
            break;
        }
        case LaneMode::Vol:
            area.bar(step.volume, Rgba{0, 255, 0});
            break;
        case LaneMode::Prob:
            area.bar(step.probability, Rgba{0, 255, 200});
            break;
        case LaneMode::Mut:
            area.bar(step.mutation, Rgba{200, 200, 50});
            break;
        case LaneMode::Pan: {
            const float pan = bounded(step.pan, -1.f, 1.f);
            // Pan 1 reaches half the height above the middle, and -1 half below. min and max let
            // one rectangle cover both directions. For example, pan 0.5 in a 60-point area gives y
            // 15 points above the middle.
            const float y = area.middle() - pan * area.height() * 0.5f;
            area.painter.rect_filled(ImVec2(area.left + 2.f, std::min(y, area.middle())),
                                     ImVec2(area.right - 2.f, std::max(y, area.middle())),
                                     Rgba{173, 216, 230}, 2.f);
            area.middle_line(MIDDLE_LINE);
            break;
        }
        case LaneMode::Rev:
            if (step.reverse) area.painter.text_centred(area.centre(), "REV", Rgba{255, 0, 0}, 14.f);
            break;
        case LaneMode::Nudge:
            // The offset is divided by 100 and the bar holds it to 0..1, so a negative offset
            // gives a bar of zero height.
            area.bar(step.micro_offset / 100.f, Rgba{255, 100, 100});
            break;
        case LaneMode::Gate:
            // A step without a gate value shows an empty outline instead of a bar. A gate of 50
            // gives a half-height bar.
            if (step.gate) {
                area.bar(*step.gate / 100.f, Rgba{100, 255, 100});
            } else {
                area.painter.rect_outline(ImVec2(area.left + 2.f, area.top + 2.f),
                                          ImVec2(area.right - 2.f, area.bottom - 2.f), MIDDLE_LINE, 0.f, 1.f);
            }
            break;
        case LaneMode::Morph:
            // A step without a morph value shows a 2-point grey strip along the bottom.
            if (step.morph) {
                area.bar(*step.morph, Rgba{255, 100, 200});
            } else {
                area.painter.rect_filled(ImVec2(area.left + 2.f, area.bottom - 2.f),
                                         ImVec2(area.right - 2.f, area.bottom), Rgba{80, 80, 80}, 1.f);
            }
            break;
        case LaneMode::Custom:
            // Nothing is drawn when the look carries no custom value. The stored value goes
            // through lock_position before it is used as the fraction.
            if (look.custom_value) area.bar(lock_position(*look.custom_value), Rgba{180, 80, 255});
            break;
        case LaneMode::Slice:
            // Slice rows span the cell width less 1 point per side, wider than the 2-point inset
            // of the bars.
            draw_slice_rows(area, cell.min.x + 1.f, cell.max.x - 1.f, step, look.slice_markers);
            break;
    }
}

}  // namespace

// Each later shape is painted over the earlier ones: background, squares, condition label and lock
// dot over the trigger square, then the value area.
void draw_step_cell(Painter& painter, const StepCellLayout& cell, std::size_t index, const Step& step,
                    const StepCellLook& look) {
    const ImVec2 inner_min(cell.min.x + 1.f, cell.min.y + 1.f);
    const ImVec2 inner_max(cell.max.x - 1.f, cell.max.y - 1.f);
    painter.rect_filled(inner_min, inner_max, CELL_FILL, 2.f);
    if (look.playing) painter.rect_outline(inner_min, inner_max, WHITE, 2.f, 2.f);

    // Labels appear only when the cell is wider than 20 points, where the squares are more than 8
    // points wide.
    const bool numbered = cell.half > 10.f;
    painter.rect_filled(cell.trigger_min, cell.trigger_max, step.trigger ? TRIGGER_ON : SQUARE_OFF, 2.f);
    const ImVec2 trigger_centre((cell.trigger_min.x + cell.trigger_max.x) * 0.5f,
                                (cell.trigger_min.y + cell.trigger_max.y) * 0.5f);
    // `index` is zero-based, so the first step reads "1".
    if (numbered) painter.text_centred(trigger_centre, std::to_string(index + 1), BLACK, 8.f);

    painter.rect_filled(cell.random_min, cell.random_max, look.rnd_flag ? RANDOM_ON : SQUARE_OFF, 2.f);
    const ImVec2 random_centre((cell.random_min.x + cell.random_max.x) * 0.5f,
                               (cell.random_min.y + cell.random_max.y) * 0.5f);
    if (numbered) painter.text_centred(random_centre, "R", BLACK, 8.f);

    if (step.trigger) {
        // Under the trigger square, in the top band's foot: inside the square
        // it would cover the step number.
        const std::string label = trig_condition_label(step.trig_condition);
        // An empty label draws nothing.
        if (!label.empty()) {
            const ImVec2 extent = painter.text_size(label, CONDITION_TEXT_SIZE);
            // Centred horizontally on the trigger square, with its top half a point below the
            // square.
            painter.text(ImVec2(trigger_centre.x - extent.x * 0.5f, cell.trigger_max.y + 0.5f), label,
                         CONDITION_TEXT, CONDITION_TEXT_SIZE);
        }
    }
    // Lock dot in the trigger square's lower-right corner, 3 points in from both edges.
    if (look.locked)
        painter.circle_filled(ImVec2(cell.trigger_max.x - 3.f, cell.trigger_max.y - 3.f), 2.5f, LOCK_DOT);

    // Translucent black over the full cell width, from value_top to the cell's bottom, under the
    // lane picture.
    painter.rect_filled(ImVec2(cell.min.x, cell.value_top), cell.max, Rgba{0, 0, 0, 50}, 1.f);
    draw_lane(ValueArea{painter, cell.min.x, cell.max.x, cell.value_top, cell.max.y}, cell, step, look);
}

}  // namespace varek
