#pragma once
// UTF-8 checks for texts that come from outside (environment, files, replies).

#include <string>
#include <string_view>

namespace varek {

// Any thread.
bool is_valid_utf8(std::string_view bytes);

// Any thread. Every ill-formed sequence becomes U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// Any thread. The longest prefix of `text` of at most `max_bytes` bytes that
// does not end inside a UTF-8 character (for fixed-size name fields).
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// Any thread. The first `count` characters of `text` (all of it when it has
// no more); a character is a lead byte with the continuation bytes after it.
std::string_view utf8_first_characters(std::string_view text, std::size_t count);

}  // namespace varek

namespace varek {

// Any thread. Removes Unicode white space (ASCII blanks, no-break space,
// ideographic space, ...) from both ends; ill-formed bytes are kept.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace varek
