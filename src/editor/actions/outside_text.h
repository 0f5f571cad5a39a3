#pragma once
// Checks on the text of a file the user picked, before any of it is applied.
// A song, preset or patch comes from anywhere on disk: a picture renamed to
// ".varek", a project cut short by a full disk. Such files are refused
// whole, so that nothing of them is half-applied.
//
// Threads: any (plain functions of the text).

#include <string_view>

namespace varek {

// A NUL byte: a binary file, which no song, preset or patch format is.
bool is_binary_text(std::string_view text);

// The first character after white space (and a UTF-8 byte-order mark) opens
// a JSON object or array: the text was meant as one of our JSON files, so a
// failed JSON read refuses it instead of handing it to the loose key/value
// readers, which would pick single values out of the broken document.
bool looks_like_json(std::string_view text);

}  // namespace varek
