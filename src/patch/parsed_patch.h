#pragma once
// One voice layer of one channel as text-keyed maps instead of host
// parameters: the common currency of capture, apply, the project file, the
// MicroTonic importers and the patch randomizer. A key the patch lacks leaves
// its parameter unchanged; a key no parameter knows is ignored.
//
// The maps are ordered by key so that equal patches always give equal text
// (undo compares project texts), and take lookups by string_view.

#include <functional>
#include <map>
#include <string>

namespace varek {

struct ParsedPatch {
    // Plain (not normalised) values by patch key; MicroTonic units when
    // `is_microtonic` is set.
    std::map<std::string, float, std::less<>> params;
    // Enumeration value names by patch key (and, from the importers, every
    // value that could not be read as a number).
    std::map<std::string, std::string, std::less<>> enums;
    // Values were read from MicroTonic text and are converted when applied.
    bool is_microtonic = false;

    bool operator==(const ParsedPatch&) const = default;
};

}  // namespace varek
