#pragma once
// Text reading shared by the preset and drum-patch importers: lines, trimming,
// quotes and the forgiving number readings. Nothing here fails; a reading that
// does not fit gives nothing and the importer decides the default.
//
// Every function runs on the caller's thread and keeps no state (any thread).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

// The text itself when it is valid UTF-8, else a copy in `storage` with every
// ill-formed sequence replaced by U+FFFD, so that imported keys and texts can
// always be written back as JSON.
std::string_view valid_import_text(std::string_view text, std::string& storage);

// Calls `visit` with every line of `text` (split at "\n"), trimmed of Unicode
// white space; empty lines are skipped.
template <class Visit>
void for_each_import_line(std::string_view text, Visit&& visit);

std::string_view trim_import_text(std::string_view text);

// "1, 2,," -> "1, 2"; white space before a removed comma stays.
std::string_view trim_trailing_commas(std::string_view text);

// Every leading and trailing double quote removed: "\"\"a\"" -> "a".
std::string_view strip_double_quotes(std::string_view text);

// One enclosing pair of double quotes removed, as MicroTonic writes its
// values: "\"#--#\"" -> "#--#". Anything else is returned unchanged.
std::string_view unquote(std::string_view text);

// A decimal digit or any other Unicode numeric character (Nd, Nl, No).
bool is_numeric_char(char32_t c);

// The value cut after its last numeric character, "." or "-": "440 Hz" ->
// "440", "-6.0dB" -> "-6.0", "Sine" -> "".
std::string_view numeric_part(std::string_view value);

// The whole text as a decimal number: optional sign, digits with an optional
// fraction (or a fraction alone), optional exponent; the nearest 32-bit
// value. Nothing else may stand before or after it. Infinities, NaN and
// magnitudes beyond the 32-bit range give nothing: an imported value is a
// finite number or absent.
std::optional<float> read_import_number(std::string_view text);

// An optional "+" and one or more ASCII digits that fit in 64 bits.
std::optional<std::uint64_t> read_import_unsigned(std::string_view text);

// The first run of consecutive numeric characters in `text` (empty when
// there is none).
std::string_view first_numeric_run(std::string_view text);

// Calls `visit` with each Unicode scalar value of valid UTF-8 text, at most
// `limit` times.
template <class Visit>
void for_each_char(std::string_view text, std::size_t limit, Visit&& visit);

// --- templates -------------------------------------------------------------

template <class Visit>
void for_each_import_line(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim_import_text(text.substr(start, end - start));
        if (!line.empty()) visit(line);
        start = end + 1;
    }
}

// The scalar value at `index`, moving `index` past it; an ill-formed byte
// reads as U+FFFD.
char32_t next_char(std::string_view text, std::size_t& index);

template <class Visit>
void for_each_char(std::string_view text, std::size_t limit, Visit&& visit) {
    std::size_t index = 0;
    for (std::size_t count = 0; count < limit && index < text.size(); ++count) {
        visit(next_char(text, index));
    }
}

}  // namespace varek
