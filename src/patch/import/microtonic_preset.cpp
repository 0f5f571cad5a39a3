// MicroTonic's version-3 song preset: nested blocks, one context per open
// block on a stack.
//
//   DrumPatches {  "1": { OscFreq: "48.06 Hz" ... }  ... }
//   Patterns    {  a: { Length: 16  "1": { Triggers: "#---#---" ... } } ... }
//   SamplePaths {  1 = "kick.wav" ... }
//
// A block whose name fits nowhere pushes nothing, so its closing line pops the
// context around it: a wrapper block around the whole text ("MicrotonicPresetV3:
// {") leaves the root in charge of everything inside it.

#include <algorithm>
#include <utility>

#include "models/channel_pattern.h"
#include "models/pattern.h"
#include "patch/import/import_text.h"
#include "patch/import/patch_value.h"
#include "patch/import/preset_import.h"
#include "util/ascii_case.h"

namespace varek {

namespace {

// The top frame's context decides how key lines and nested block names are read.
enum class Context { Root, PatchList, Patch, PatternList, Pattern, Track, SamplePathList };

struct Frame {
    Context context = Context::Root;
    // The patch or track number, or the pattern letter.
    std::uint64_t number = 0;
};

// Used only when a pattern's Length value does not read as an unsigned number.
constexpr std::uint64_t DEFAULT_PATTERN_LENGTH = 16;

// Pattern lengths and step lists never exceed what a channel pattern holds.
constexpr std::size_t MAX_STEPS = CHANNEL_PATTERN_STEPS;

// One flag per character, true only for "#": "#--#" gives true, false, false, true. Characters
// after the first MAX_STEPS are not read.
std::vector<bool> read_step_chars(std::string_view value) {
    std::vector<bool> steps;
    for_each_char(value, MAX_STEPS, [&](char32_t c) { steps.push_back(c == U'#'); });
    return steps;
}

// An unsigned length clamped to MAX_STEPS, so "99" gives MAX_STEPS when that is smaller. A
// negative or non-digit text gives nothing.
std::optional<std::uint64_t> read_bounded_length(std::string_view value) {
    const auto n = read_import_unsigned(value);
    if (!n) return std::nullopt;
    return std::min<std::uint64_t>(*n, MAX_STEPS);
}

// Each table entry pairs a key with a member pointer of ImportedTrack, so set_track_field fills
// any listed list with one assignment.
struct StepField {
    std::string_view key;
    std::vector<bool> ImportedTrack::*list;
};
constexpr StepField STEP_FIELDS[] = {
    {"Triggers", &ImportedTrack::triggers},
    {"Accents", &ImportedTrack::accents},
    {"Fills", &ImportedTrack::fills},
    {"Reverse", &ImportedTrack::reverse},
};

struct ValueField {
    std::string_view key;
    std::vector<float> ImportedTrack::*list;
};
constexpr ValueField VALUE_FIELDS[] = {
    {"Probabilities", &ImportedTrack::probabilities},
    {"Volume", &ImportedTrack::volume},
    {"Pan", &ImportedTrack::pan},
    {"Pitch", &ImportedTrack::pitch},
    {"Micro", &ImportedTrack::micro},
    {"Gate", &ImportedTrack::gate},
    {"Mutation", &ImportedTrack::mutation},
};

// Keys match exactly, case included, and an unknown key changes nothing. Each known key replaces
// its whole field, so when a key repeats, its last line wins.
void set_track_field(ImportedTrack& track, std::string_view key, std::string_view value) {
    if (key == "Length") {
        track.length = read_bounded_length(value);
        return;
    }
    if (key == "Rolls") {
        track.rolls = parse_u8_list(value, MAX_STEPS);
        return;
    }
    for (const auto& field : STEP_FIELDS) {
        if (key == field.key) {
            track.*field.list = read_step_chars(value);
            return;
        }
    }
    for (const auto& field : VALUE_FIELDS) {
        if (key == field.key) {
            track.*field.list = parse_f32_list(value, MAX_STEPS);
            return;
        }
    }
}

// "{ Off, On, Off, ... }": one flag per channel in channel order, quotes
// around a piece allowed. "On" (also "true" or "1") mutes; anything else
// leaves the channel playing.
std::vector<bool> read_mute_list(std::string_view value) {
    // Only one brace at each end is removed.
    if (value.starts_with('{')) value.remove_prefix(1);
    if (value.ends_with('}')) value.remove_suffix(1);
    std::vector<bool> mutes;
    // At most CHANNEL_COUNT flags; later pieces are ignored. For example, `{ On, "Off", 1 }` gives
    // true, false, true.
    while (mutes.size() < CHANNEL_COUNT) {
        const std::size_t comma = value.find(',');
        const std::string_view piece = unquote(trim_import_text(value.substr(0, comma)));
        // An empty list gives no flags rather than one unmuted channel, so both "{}" and "" read
        // as no mutes.
        if (piece.empty() && comma == std::string_view::npos && mutes.empty()) break;
        mutes.push_back(equals_ignoring_ascii_case(piece, "on") ||
                        equals_ignoring_ascii_case(piece, "true") || piece == "1");
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return mutes;
}

// Holds a frame stack and one patch, pattern and track under construction. Lines arrive in text
// order, and each closing line moves the finished object into result_ or into the pattern above
// it. take_result moves the result out, so it follows the last line.
class PresetReader {
public:
    void read_line(std::string_view line) {
        // After trimming, a closing line must be exactly "}" or "},". Lines are never empty here,
        // so back() has a character.
        if (line == "}" || line == "},") {
            close_block();
        } else if (line.back() == '{') {
            open_block(block_name(line));
        } else {
            read_key_line(line);
        }
    }

    PresetImport take_result() { return std::move(result_); }

private:
    // The text before the first ":" (`"1": {`), or the line without its
    // trailing braces (`Patterns {`); MicroTonic quotes numbered names.
    static std::string_view block_name(std::string_view line) {
        // For `"1": {` the text before the colon is `"1"`, which unquotes to 1.
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            line = line.substr(0, colon);
        } else {
            while (!line.empty() && line.back() == '{') line.remove_suffix(1);
        }
        return unquote(trim_import_text(line));
    }

    void open_block(std::string_view name) {
        // Once closing lines have popped even the root frame, the stack stays empty and every
        // later line adds nothing.
        if (stack_.empty()) return;
        // The recognised nesting: Root holds DrumPatches, Patterns and SamplePaths; PatchList
        // holds numbered patches; PatternList holds one-byte pattern names; Pattern holds numbered
        // tracks.
        switch (stack_.back().context) {
            case Context::Root:
                if (name == "DrumPatches") {
                    stack_.push_back({Context::PatchList});
                } else if (name == "Patterns") {
                    stack_.push_back({Context::PatternList});
                } else if (name == "SamplePaths") {
                    stack_.push_back({Context::SamplePathList});
                }
                break;
            case Context::PatchList:
                if (const auto n = read_import_unsigned(name)) stack_.push_back({Context::Patch, *n});
                break;
            case Context::PatternList:
                if (name.size() == 1) {
                    // The name's byte is stored as the frame number and cast back to char on
                    // close, so "a" is kept as 97. A multi-byte name has size above 1 and is
                    // skipped.
                    stack_.push_back({Context::Pattern, static_cast<unsigned char>(name.front())});
                }
                break;
            case Context::Pattern:
                if (const auto n = read_import_unsigned(name)) stack_.push_back({Context::Track, *n});
                break;
            case Context::Patch:
            case Context::Track:
            case Context::SamplePathList:
                break;
        }
    }

    void close_block() {
        if (stack_.empty()) return;
        const Frame frame = stack_.back();
        stack_.pop_back();
        switch (frame.context) {
            case Context::Patch:
                // Every patch closed here is marked as MicroTonic, even when it stored nothing, so
                // that applying it converts units.
                patch_.is_microtonic = true;
                // std::exchange moves the finished patch out and leaves an empty one for the next
                // block. A repeated number replaces the earlier patch.
                result_.patches.insert_or_assign(frame.number, std::exchange(patch_, ParsedPatch{}));
                break;
            case Context::Pattern:
                result_.patterns.insert_or_assign(static_cast<char>(frame.number),
                                                  std::exchange(pattern_, ImportedPattern{}));
                break;
            case Context::Track:
                // The track goes into the pattern under construction, which reaches result_ only
                // when its own block closes.
                pattern_.channels.insert_or_assign(frame.number, std::exchange(track_, ImportedTrack{}));
                break;
            default:
                break;
        }
    }

    void read_key_line(std::string_view line) {
        if (stack_.empty()) return;
        std::string_view key;
        std::string_view value;
        const std::size_t equals = line.find('=');
        // An "=" anywhere decides the form, so `Name: "a=b"` is read as an "=" line.
        const bool colon_form = equals == std::string_view::npos;
        if (!colon_form) {
            key = trim_import_text(line.substr(0, equals));
            value = trim_trailing_commas(trim_import_text(line.substr(equals + 1)));
        } else {
            // MicroTonic's own form, `Key: "value"`: its values are read
            // without the quotes around them.
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) return;
            key = unquote(trim_import_text(line.substr(0, colon)));
            // Trailing commas are cut before unquoting, so `"1/4",` gives 1/4.
            value = unquote(trim_trailing_commas(trim_import_text(line.substr(colon + 1))));
        }
        switch (stack_.back().context) {
            case Context::Root:
                read_root_key(key, value, colon_form);
                break;
            case Context::Patch:
                store_microtonic_patch_value(patch_, key, value);
                break;
            case Context::Pattern:
                if (key == "Length") {
                    pattern_.length = read_bounded_length(value).value_or(DEFAULT_PATTERN_LENGTH);
                } else if (key == "Chained") {
                    // Only the exact text "true" sets chained; "True" or "1" clears it.
                    pattern_.chained = value == "true";
                }
                break;
            case Context::Track:
                set_track_field(track_, key, value);
                break;
            case Context::SamplePathList:
                if (const auto n = read_import_unsigned(key)) {
                    // An "=" line keeps its quotes, so they are stripped here: `1 = "kick.wav"`
                    // stores kick.wav under 1.
                    result_.sample_paths.insert_or_assign(*n, std::string(strip_double_quotes(value)));
                }
                break;
            case Context::PatchList:
            case Context::PatternList:
                break;
        }
    }

    // MicroTonic writes its song settings with units ("Tempo: 120.00000000
    // bpm", "Swing: 31.91489220%", "FillRate: 8.00000000x", "MastVol:
    // 0.00000000 dB"), so on its ":" lines the number before the unit counts.
    // An "=" line gives the bare number or nothing.
    void read_root_key(std::string_view key, std::string_view value, bool colon_form) {
        // For example, `Tempo: "120.00000000 bpm"` is cut by numeric_part to 120.00000000 and
        // reads as 120. On an "=" line, "120 bpm" fails the strict reading.
        const std::string_view number_text = colon_form ? numeric_part(value) : value;
        if (key == "Tempo") {
            // Tempo and Swing fall back to 0 when they do not read, while MastVol and FillRate
            // stay absent.
            result_.tempo = read_import_number(number_text).value_or(0.0f);
        } else if (key == "Swing") {
            result_.swing = read_import_number(number_text).value_or(0.0f);
        } else if (key == "MastVol") {
            result_.master_volume = read_import_number(number_text);
        } else if (key == "FillRate") {
            result_.fill_rate = read_import_number(number_text);
        } else if (key == "StepRate") {
            // StepRate is kept as text with its quotes stripped, unit and all.
            result_.step_rate = std::string(strip_double_quotes(value));
        } else if (key == "Mutes") {
            result_.mutes = read_mute_list(value);
        }
    }

    PresetImport result_;
    // The stack starts with the root frame, so top-level keys and block names have a context.
    std::vector<Frame> stack_{Frame{Context::Root}};
    ParsedPatch patch_;
    ImportedPattern pattern_;
    ImportedTrack track_;
};

}  // namespace

// Blocks still open at the end of the text are never closed, so their patch, pattern or track is
// not in the result.
PresetImport parse_microtonic_preset(std::string_view text) {
    std::string storage;
    PresetReader reader;
    for_each_import_line(valid_import_text(text, storage),
                         [&](std::string_view line) { reader.read_line(line); });
    return reader.take_result();
}

}  // namespace varek
