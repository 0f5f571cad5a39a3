/*
 * Plain scans of picked file text: any NUL byte means binary, and JSON is judged by the first
 * non-blank character after an optional UTF-8 byte-order mark.
 */
#include "editor/actions/outside_text.h"

namespace varek {

bool is_binary_text(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

bool looks_like_json(std::string_view text) {
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

}  // namespace varek
