/*
 * Reads the desktop's display scale. system_dpi_scale opens the X display and hands the
 * resource-manager text to xft_dpi_from_resources, which scans it line by line for Xft.dpi.
 * dpi_scale_from_dpi then turns that DPI into a factor. A missing display, resource or readable
 * value falls back to a scale of 1.
 */
#include "framework/standalone/system_dpi.h"

#include <X11/Xlib.h>

#include <cmath>

#include "framework/standalone/decimal_text.h"

namespace varek {

namespace {

// Strips spaces and tabs at both ends, plus a trailing carriage return, so names and values from
// CRLF text still compare.
std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<float> xft_dpi_from_resources(std::string_view resources) {
    std::optional<float> dpi;
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trim_blanks(line.substr(0, colon)) != "Xft.dpi") continue;
        // The database keeps the last value of a resource given twice.
        if (const auto value = read_decimal_float(trim_blanks(line.substr(colon + 1)))) dpi = *value;
    }
    return dpi;
}

float dpi_scale_from_dpi(float dpi) {
    // The negated comparison also rejects NaN, which fails every comparison; for example, 144 DPI
    // gives 144 / 96 = 1.5.
    if (!(dpi > 0.f) || !std::isfinite(dpi)) return 1.f;
    return dpi / 96.f;
}

float system_dpi_scale() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1.f;
    float dpi = 0.f;
    if (const char* resources = XResourceManagerString(display))
        dpi = xft_dpi_from_resources(resources).value_or(0.f);
    XCloseDisplay(display);
    return dpi_scale_from_dpi(dpi);
}

}  // namespace varek
