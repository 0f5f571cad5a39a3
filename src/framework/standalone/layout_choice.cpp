/*
 * Turns the "--audio-layout" value into an index into the plug-in's layouts, and builds the
 * numbered listing shown when that value names none. The numbers the user sees start at 1 and the
 * indices start at 0, so the two differ by one everywhere here.
 */
#include "framework/standalone/layout_choice.h"

#include "framework/standalone/decimal_text.h"

namespace varek {

namespace {

// Singular only for exactly one: 1 gives "1 input channel", while 0 and 2 give "0 input channels"
// and "2 input channels".
std::string channel_count(std::uint32_t count, std::string_view direction) {
    std::string text = std::to_string(count);
    text += ' ';
    text += direction;
    text += count == 1 ? " channel" : " channels";
    return text;
}

}  // namespace

std::optional<std::uint32_t> read_layout_number(std::string_view text) {
    return read_unsigned_decimal(text);
}

std::optional<std::size_t> chosen_layout_index(const StandaloneConfig& config,
                                               std::span<const AudioLayout> layouts) {
    if (!config.audio_layout) return layouts.empty() ? std::nullopt : std::optional<std::size_t>(0);
    const auto number = read_layout_number(*config.audio_layout);
    // 0 and numbers past the end name nothing: with two layouts "2" gives index 1, while "0" and
    // "3" give nothing.
    if (!number || *number < 1 || *number > layouts.size()) return std::nullopt;
    return std::size_t(*number - 1);
}

std::string audio_layout_listing(std::span<const AudioLayout> layouts) {
    std::string text = "The available audio layouts are:";
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const AudioLayout& layout = layouts[i];
        text += '\n';
        text += std::to_string(i + 1);
        text += ": ";
        // An unnamed layout is listed under its output's name ("Stereo").
        text += layout_display_name(layout);
        text += " (";
        text += channel_count(layout.main_input_channels, "input");
        text += ", ";
        text += channel_count(layout.main_output_channels, "output");
        if (!layout.aux_inputs.empty())
            text += ", " + std::to_string(layout.aux_inputs.size()) + " sidechain inputs";
        if (!layout.aux_outputs.empty())
            text += ", " + std::to_string(layout.aux_outputs.size()) + " sidechain outputs";
        text += ')';
    }
    return text;
}

}  // namespace varek
