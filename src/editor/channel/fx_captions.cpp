/*
 * Formats the effect page captions with snprintf into small fixed buffers, each helper picking a
 * unit by range.
 */
#include "editor/channel/fx_captions.h"

#include <cmath>
#include <cstdio>

namespace varek {
namespace {

std::string printed(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    // snprintf cuts off any output longer than 31 characters.
    return text;
}

}  // namespace

std::string eq_freq_caption(float hz) {
    if (hz >= 1000.f) return printed("%.1fk", double(hz / 1000.f));
    return printed("%.0fHz", double(hz));
}

std::string eq_gain_caption(float db) {
    if (std::fabs(db) < 0.2f) return " 0dB";
    // The plus sign is written only for positive values; printf supplies the minus.
    return printed(db > 0.f ? "+%.1f" : "%.1f", double(db));
}

std::string delay_time_caption(float ms) {
    if (ms < 1000.f) return printed("%.0fms", double(ms));
    return printed("%.2fs", double(ms / 1000.f));
}

std::string carrier_frequency_caption(float hz) {
    if (hz < 1000.f) return printed("%.0fHz", double(hz));
    return printed("%.1fkHz", double(hz / 1000.f));
}

std::string sideband_caption(float hz) {
    if (hz < 1000.f) return printed("%.0f", double(hz));
    // Kilohertz are rounded to whole numbers, so 1700 Hz prints as "2k".
    return printed("%.0fk", double(hz / 1000.f));
}

std::string stereo_phase_caption(float stereo) {
    char text[32];
    // lround rounds to the nearest degree, so 0.25 gives 45; its long result matches %ld.
    std::snprintf(text, sizeof(text), "\u27FA%ld\u00B0", std::lround(stereo * 180.f));
    return text;
}

}  // namespace varek
