/*
 * Shortens a label to a width by a binary search over prefix lengths cut at whole characters, each
 * measured with an ellipsis appended by the caller's width function.
 */
#include "editor/look/elided_text.h"

#include <imgui.h>

#include "util/utf8_text.h"

namespace varek {
namespace {

constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";  // …

}  // namespace

std::string elide_to_width(std::string_view text, float max_width, const TextWidth& width) {
    if (width(text) <= max_width) return std::string(text);
    // The widths grow with the prefix: search the longest one that fits.
    std::size_t fits = 0;
    std::size_t lo = 0;
    std::size_t hi = text.size();
    while (lo < hi) {
        // Rounding up keeps lo moving: with lo 3 and hi 4, mid is 4, not 3, so the loop ends.
        const std::size_t mid = (lo + hi + 1) / 2;
        const std::string_view start = utf8_prefix(text, mid);
        std::string candidate(start);
        candidate += ELLIPSIS;
        if (width(candidate) <= max_width) {
            // The prefix's own size is kept, because cutting at a character boundary may give
            // fewer bytes than mid.
            fits = start.size();
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    std::string_view kept = utf8_prefix(text, fits);
    while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
    std::string elided(kept);
    elided += ELLIPSIS;
    return elided;
}

float imgui_text_width(std::string_view text) {
    return ImGui::CalcTextSize(text.data(), text.data() + text.size(), true).x;
}

}  // namespace varek
