#pragma once
// Texts into and out of the fixed fields of VST3 records: 8-bit fields (the
// factory's and class infos' names) take UTF-8 cut to fit, UTF-16 fields
// (parameter titles, bus and unit names, the Unicode class info) take the
// text converted and cut to fit; both are always NUL-terminated, and a cut
// never splits a character.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

// Any thread but the audio thread. Copies at most `max_bytes` bytes of
// `text` into `out` and terminates it (`out` holds max_bytes + 1 bytes).
void copy_vst3_text(std::string_view text, char* out, std::size_t max_bytes);

// Any thread but the audio thread. Writes `text` as UTF-16 into `out`, at
// most `max_units` code units and a terminator (`out` holds max_units + 1).
// Ill-formed UTF-8 becomes U+FFFD.
void copy_vst3_text(std::string_view text, std::int16_t* out, std::size_t max_units);

// Any thread but the audio thread. A NUL-terminated UTF-16 text from a host
// as UTF-8, read up to `max_units` code units; nothing for a null pointer.
std::optional<std::string> utf8_from_vst3_text(const std::int16_t* text, std::size_t max_units = 128);

// A String128 field holds 127 code units and the terminator.
inline constexpr std::size_t VST3_STRING128_UNITS = 127;

}  // namespace varek
