/*
 * Writes the literal byte by byte, so a multibyte UTF-8 character is never handled as a whole: its
 * bytes are all 128 or above after the unsigned cast and are copied unchanged.
 */
#include "util/json_string.h"

namespace varek {

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case 8: out += "\\b"; break;
            case 9: out += "\\t"; break;
            case 10: out += "\\n"; break;
            case 12: out += "\\f"; break;
            case 13: out += "\\r"; break;
            default:
                if (c < 32) {
                    out += "\\u00";
                    out += HEX[c >> 4];
                    out += HEX[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace varek
