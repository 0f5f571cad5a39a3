/*
 * Turns the sample slots' marker lists into the compact JSON text of the state's slice-markers
 * field, and reads them back. The writer puts out one array per slot. The reader parses the whole
 * field, refuses all of it on a parse error or too many lists, and cleans each list it accepts.
 */
#include "project/slice_markers_field.h"

#include <utility>
#include <vector>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/json/list_json.h"
#include "models/slice_boundaries.h"

namespace varek {

std::string slice_markers_field_text(const SliceMarkers& markers) {
    std::string text;
    JsonWriter w(text, JsonStyle::Compact);
    w.begin_array();
    // Slots are written in order, so list k of the text is slot k.
    for (const std::vector<float>& slot : markers.slots) write_f32_list(w, slot, 0.f);
    w.end_array();
    return text;
}

std::optional<SliceMarkers> read_slice_markers_field(const PersistedFields& fields) {
    const auto it = fields.find(SLICE_MARKERS_FIELD);
    if (it == fields.end()) return SliceMarkers{};
    auto lists = read_json_text<std::vector<std::vector<float>>>(
        it->second,
        [](JsonReader& r, std::vector<std::vector<float>>& out) { return read_list(r, out, read_f32_list); });
    // A count above SAMPLE_SLOT_COUNT is refused rather than trimmed. With fewer lists, the later
    // slots stay as a fresh SliceMarkers holds them.
    if (!lists || lists->size() > SAMPLE_SLOT_COUNT) return std::nullopt;
    SliceMarkers markers;
    for (std::size_t slot = 0; slot < lists->size(); ++slot) {
        markers.slots[slot] = std::move((*lists)[slot]);
        sanitize_slice_markers(markers.slots[slot]);
    }
    return markers;
}

}  // namespace varek
