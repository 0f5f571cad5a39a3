#pragma once
// JSON string literal writer with the standard escapes: quotation mark and
// backslash escaped, 8, 9, 10, 12 and 13 as \b \t \n \f \r, every other byte
// below 32 as \u00xx (lowercase hex); everything else (UTF-8 included) as is.

#include <string>
#include <string_view>

namespace varek {

// Any thread. Appends the quoted literal to out.
void append_json_string(std::string& out, std::string_view text);

}  // namespace varek
