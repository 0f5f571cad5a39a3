#pragma once
// The about window's content: the product's name and a line on what it is,
// the author's credit, four links, the version and "Close". The frame update
// shows it over the dimmed editor while the about flag is set.
//
// Threads: GUI thread, while the window is open.

#include <array>
#include <string_view>

#include "editor/editor_context.h"
#include "widgets/rgba.h"

namespace varek {

struct AboutLink {
    std::string_view label;
    std::string_view address;
};

// The author's credit and where it leads (opened in the same browser tab).
inline constexpr AboutLink ABOUT_AUTHOR = {"VAReK developers", "https://varek.example/"};
// The maker's site, a video channel, a social network page and a donation
// page (each opened in a new tab).
inline constexpr std::array<AboutLink, 4> ABOUT_LINKS = {AboutLink{"Website", "https://varek.example/"},
                                                         AboutLink{"Videos", "https://video.varek.example/"},
                                                         AboutLink{"Social", "https://social.varek.example/"},
                                                         AboutLink{"Donate", "https://varek.example/donate"}};
inline constexpr std::string_view ABOUT_TAG_LINE = "Layered drum synthesis, step by step";
inline constexpr std::string_view ABOUT_VERSION = "Version 0.1.0-alpha";

// Any thread. The width of each link button in a body `width` points wide:
// the row shares what the frame's margins (24 on each side) and the three
// gaps between the buttons (8 each, with 16 to spare) leave.
constexpr float about_link_width(float width) {
    return (width - 48.f - 40.f) * 0.25f;
}

// The accent bar, then the content inside margins of 24 × 22 points. True on
// the frame "Close" was clicked.
bool about_window_body(EditorContext& ui, Rgba accent);

// The centred column of texts and buttons, `width` being the body's width
// (before its margins). True on the frame "Close" was clicked.
bool about_window_content(EditorContext& ui, Rgba accent, float width);

// The row of the four link buttons.
void about_link_row(EditorContext& ui, float width);

}  // namespace varek
