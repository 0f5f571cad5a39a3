/*
 * Draws the about window with ImGui. A full-width accent bar comes first, then a column indented
 * by the margins. Each text is drawn straight onto the draw list at a centred x and is then
 * covered by a Dummy of its size, so the cursor moves on as it would after a real item. Vertical
 * gaps come only from about_space, because ItemSpacing's y is pushed to 0 around the content.
 * Every style push is popped by count in the same function, so the counts must change along with
 * the pushes.
 */
#include "editor/about/about_window_body.h"

#include <imgui.h>

#include <cfloat>
#include <string>

#include "framework/gui/editor_fonts.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr float BAR_HEIGHT = 4.f;
// Must stay equal to the 24 per side that about_link_width in the header takes off (48 in all).
constexpr float MARGIN_X = 24.f;
constexpr float MARGIN_Y = 22.f;
// The window's own corner radius: the bar follows the window's top corners.
constexpr float WINDOW_ROUNDING = 10.f;

constexpr Rgba ABOUT_TITLE_COLOUR{238, 242, 248};
constexpr Rgba TAG_LINE_COLOUR{150, 158, 170};
constexpr Rgba DIVIDER_COLOUR{38, 44, 56};
constexpr Rgba CREATED_BY_COLOUR{110, 118, 130};
constexpr Rgba AUTHOR_COLOUR{225, 230, 238};
constexpr Rgba VERSION_COLOUR{95, 102, 114};
constexpr Rgba LINK_TEXT{190, 196, 206};
constexpr Rgba LINK_FILL{22, 26, 34};
constexpr Rgba LINK_HOVER_FILL{32, 38, 50};
constexpr Rgba LINK_STROKE{44, 52, 64};
constexpr Rgba CLOSE_TEXT{0, 0, 0};

constexpr float LINK_HEIGHT = 24.f;
// Three gaps of 8 between four buttons. With a body 400 wide, each button is 78, the row is 336,
// the column is 352, and the row sits 8 in from each side of the column.
constexpr float LINK_GAP = 8.f;
constexpr float BUTTON_ROUNDING = 5.f;
const ImVec2 CLOSE_SIZE{110.f, 26.f};

// The column the content is centred in: from the cursor's x, `width` wide.
struct AboutColumn {
    float left = 0.f;
    float width = 0.f;

    // Left 24, width 352 and an item 100 wide give 24 + 126 = 150. An item wider than the column
    // starts left of `left`.
    float centred(float item_width) const { return left + (width - item_width) * 0.5f; }
};

// A Dummy with no width only moves the cursor down by `height`.
void about_space(float height) {
    ImGui::Dummy(ImVec2(0.f, height));
}

FontChoice font_for(FontFace face, float size) {
    return editor_font(*ImGui::GetIO().Fonts, face, size);
}

// A maximum width of FLT_MAX and a wrap width of 0 measure the text as one unwrapped line at the
// choice's size.
ImVec2 text_size(const FontChoice& font, std::string_view text) {
    return font.font->CalcTextSizeA(font.size, FLT_MAX, 0.f, text.data(), text.data() + text.size());
}

// One line of text centred in the column; returns its rectangle's corner.
ImVec2 centred_text(const AboutColumn& column, std::string_view text, FontFace face, float size,
                    Rgba colour) {
    const FontChoice font = font_for(face, size);
    const ImVec2 extent = text_size(font, text);
    const ImVec2 at(column.centred(extent.x), ImGui::GetCursorScreenPos().y);
    ImGui::GetWindowDrawList()->AddText(font.font, font.size, at, im_colour(colour), text.data(),
                                        text.data() + text.size());
    // Text on the draw list is not an item. A Dummy placed at the same corner with the text's size
    // reserves its space and moves the cursor below it.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(extent);
    return at;
}

// Widgets drawn in `face` at `size` while it lives.
class ScopedFont {
public:
    ScopedFont(FontFace face, float size) {
        const FontChoice font = font_for(face, size);
        ImGui::PushFont(font.font);
        // The choice's scale is applied on top of the pushed font, so widgets draw at the asked
        // size.
        ImGui::SetWindowFontScale(font.scale);
    }
    ~ScopedFont() {
        // Restores scale 1, not any scale that was set before this one.
        ImGui::SetWindowFontScale(1.f);
        ImGui::PopFont();
    }
    // A copy would pop the font a second time.
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;
};

// The author's name as a link: underlined while hovered.
void author_link(EditorContext& ui, const AboutColumn& column) {
    const FontChoice font = font_for(FontFace::Bold, 15.f);
    const std::string_view name = ABOUT_AUTHOR.label;
    const ImVec2 extent = text_size(font, name);
    // Measured in the same bold 15 font it is drawn with, so the button, the text and the
    // underline all share one rectangle.
    const ImVec2 at(column.centred(extent.x), ImGui::GetCursorScreenPos().y);
    ImGui::SetCursorScreenPos(at);
    // The `##` label gives the button an id but no visible text. The name is drawn by hand below.
    const bool clicked = ImGui::InvisibleButton("##about_author", extent);
    // Registers the button as a "link" item under the author's name, right after it is made.
    record_last_item("link", name, name);
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddText(font.font, font.size, at, im_colour(AUTHOR_COLOUR), name.data(), name.data() + name.size());
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // The underline runs along the bottom edge of the text's measured extent.
        draw->AddLine(ImVec2(at.x, at.y + extent.y), ImVec2(at.x + extent.x, at.y + extent.y),
                      im_colour(AUTHOR_COLOUR), 1.f);
    }
    // false opens the address in the same browser tab.
    if (clicked) ui.address_opener().open(ABOUT_AUTHOR.address, false);
}

}  // namespace

bool about_window_body(EditorContext& ui, Rgba accent) {
    // Measured before the indent, so this is the full body width that the content and link row
    // take their margins off.
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Square below; at the top it follows the window's rounded corners
    // instead of standing out over them.
    ImGui::GetWindowDrawList()->AddRectFilled(top, ImVec2(top.x + width, top.y + BAR_HEIGHT),
                                              im_colour(accent), WINDOW_ROUNDING,
                                              ImDrawFlags_RoundCornersTop);
    // Reserves the bar's height so the content starts below it.
    ImGui::Dummy(ImVec2(width, BAR_HEIGHT));

    // Horizontal 8 is the gap SameLine leaves between link buttons. A vertical 0 keeps each gap
    // equal to its about_space. This is popped again at the end of this function.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(LINK_GAP, 0.f));
    about_space(MARGIN_Y);
    ImGui::Indent(MARGIN_X);
    const bool close = about_window_content(ui, accent, width);
    ImGui::Unindent(MARGIN_X);
    about_space(MARGIN_Y);
    ImGui::PopStyleVar();
    return close;
}

bool about_window_content(EditorContext& ui, Rgba accent, float width) {
    // A body 400 wide gives a column 352 wide, starting at the indented cursor.
    const AboutColumn column{ImGui::GetCursorScreenPos().x, width - 2.f * MARGIN_X};

    centred_text(column, "VAReK", FontFace::BoldOblique, 34.f, ABOUT_TITLE_COLOUR);
    about_space(1.f);
    centred_text(column, "D R U M   S Y N T H E S I Z E R", FontFace::Regular, 9.5f, accent);
    about_space(10.f);
    centred_text(column, ABOUT_TAG_LINE, FontFace::Oblique, 11.5f, TAG_LINE_COLOUR);
    about_space(14.f);

    // 45% of the full body width, not the column width: 180 for a body 400 wide, centred in the
    // column.
    const float divider = 0.45f * width;
    const ImVec2 at(column.centred(divider), ImGui::GetCursorScreenPos().y);
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + divider, at.y + 1.f),
                                              im_colour(DIVIDER_COLOUR));
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(divider, 1.f));
    about_space(14.f);

    centred_text(column, "CREATED BY", FontFace::Regular, 8.5f, CREATED_BY_COLOUR);
    about_space(3.f);
    author_link(ui, column);
    about_space(16.f);

    // about_link_row takes its column's left from the cursor's x, so the cursor is set back to the
    // column's left first.
    ImGui::SetCursorScreenPos(ImVec2(column.left, ImGui::GetCursorScreenPos().y));
    about_link_row(ui, width);
    about_space(18.f);

    centred_text(column, ABOUT_VERSION, FontFace::Regular, 9.f, VERSION_COLOUR);
    about_space(10.f);

    ImGui::SetCursorScreenPos(ImVec2(column.centred(CLOSE_SIZE.x), ImGui::GetCursorScreenPos().y));
    // The same accent for rest, hover and press, so the button does not change colour. The text is
    // black.
    ImGui::PushStyleColor(ImGuiCol_Button, im_colour(accent));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, im_colour(accent));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, im_colour(accent));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(CLOSE_TEXT));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, BUTTON_ROUNDING);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.f);
    bool close = false;
    {
        // Scoped to this block so the font is popped before the style values below.
        ScopedFont bold(FontFace::Bold, 11.f);
        close = widget::button("Close", CLOSE_SIZE);
    }
    // Two style variables and four colours, matching the pushes above.
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(4);
    return close;
}

void about_link_row(EditorContext& ui, float width) {
    const float button_width = about_link_width(width);
    // For example, buttons 78 wide give 4 × 78 + 3 × 8 = 336.
    const float row_width = 4.f * button_width + 3.f * LINK_GAP;
    const AboutColumn column{ImGui::GetCursorScreenPos().x, width - 2.f * MARGIN_X};
    // Pushed here as well, so the gap between buttons is 8 even when the row is drawn on its own.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(LINK_GAP, 0.f));
    about_space(8.f);
    ImGui::SetCursorScreenPos(ImVec2(column.centred(row_width), ImGui::GetCursorScreenPos().y));
    ImGui::PushStyleColor(ImGuiCol_Button, im_colour(LINK_FILL));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, im_colour(LINK_HOVER_FILL));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, im_colour(LINK_HOVER_FILL));
    ImGui::PushStyleColor(ImGuiCol_Border, im_colour(LINK_STROKE));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(LINK_TEXT));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, BUTTON_ROUNDING);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.f);
    {
        ScopedFont text(FontFace::Regular, 10.f);
        for (std::size_t i = 0; i < ABOUT_LINKS.size(); ++i) {
            if (i > 0) ImGui::SameLine();
            // The suffix after `##` changes only the id, not the text shown. The four labels
            // differ, so each button keeps its own id.
            const std::string label = std::string(ABOUT_LINKS[i].label) + "##about_link";
            if (widget::button(label.c_str(), ImVec2(button_width, LINK_HEIGHT)))
                ui.address_opener().open(ABOUT_LINKS[i].address, true);
        }
    }
    // ItemSpacing, FrameRounding and FrameBorderSize, then the five button colours.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(5);
}

}  // namespace varek
