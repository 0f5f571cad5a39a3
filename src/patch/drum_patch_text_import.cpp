/*
 * Imports every text as the empty patch; none of the text is read.
 */
#include "patch/drum_patch_text_import.h"

namespace varek {

ParsedPatch import_drum_patch_text(std::string_view) { return {}; }

}  // namespace varek
