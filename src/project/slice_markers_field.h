#pragma once
// The sample slots' slice markers as a field of the host's state, beside the
// tree's own fields (params/persisted_fields.h):
//   "slice_markers"  compact JSON array of the 16 slots' marker lists
// States saved before the markers were kept have no such field; they
// restore with no markers, as they had none.
//
// Threads: any but the audio thread (the texts allocate).

#include <optional>
#include <string>

#include "params/persisted_fields.h"
#include "project/project_stores.h"

namespace varek {

inline constexpr const char* SLICE_MARKERS_FIELD = "slice_markers";

std::string slice_markers_field_text(const SliceMarkers& markers);

// The markers `fields` hold: no field gives none; up to 16 lists, slot k
// taking list k, each cleaned (sanitize_slice_markers). None when the field
// does not read (not JSON, not lists of numbers, more than 16 lists): the
// store then stays as it was.
std::optional<SliceMarkers> read_slice_markers_field(const PersistedFields& fields);

}  // namespace varek
