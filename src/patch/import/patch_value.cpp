/*
 * Routes one imported key and value into a patch. store_patch_value picks the number map or the
 * text map. The MicroTonic variant first narrows a two-part Mix value to its noise share, then
 * hands it on.
 */
#include "patch/import/patch_value.h"

#include <string>

#include "patch/import/import_text.h"

namespace varek {

void store_patch_value(ParsedPatch& patch, std::string_view key, std::string_view value) {
    if (const auto number = read_import_number(numeric_part(value))) {
        patch.params.insert_or_assign(std::string(key), *number);
    } else {
        patch.enums.insert_or_assign(std::string(key), std::string(value));
    }
}

void store_microtonic_patch_value(ParsedPatch& patch, std::string_view key, std::string_view value) {
    if (key == "Mix") {
        const std::size_t slash = value.find('/');
        if (slash != std::string_view::npos) {
            const std::string_view oscillator = trim_import_text(value.substr(0, slash));
            const std::string_view noise = trim_import_text(value.substr(slash + 1));
            // Both halves must read as numbers, so "88.15 / 11.84" stores 11.84. Any other Mix
            // text falls through and is stored whole.
            if (read_import_number(numeric_part(oscillator)) && read_import_number(numeric_part(noise))) {
                store_patch_value(patch, key, noise);
                return;
            }
        }
    }
    store_patch_value(patch, key, value);
}

}  // namespace varek
