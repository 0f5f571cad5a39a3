#pragma once
// UTF-8 checks for texts that come from outside (environment, files, replies).

#include <string>
#include <string_view>

namespace varek {

// Any thread.
bool is_valid_utf8(std::string_view bytes);

// Any thread. Every ill-formed sequence becomes U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace varek

namespace varek {

// Any thread. Removes Unicode white space (ASCII blanks, no-break space,
// ideographic space, ...) from both ends; ill-formed bytes are kept.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace varek
