/*
 * Holds an undo snapshot as shared compressed parts. It rebuilds the text from those parts, or
 * from the single part of a whole-text snapshot. It compares two snapshots part by part when their
 * shapes match.
 */
#include "project/project_snapshot.h"

#include "project/project_parts.h"

namespace varek {

ProjectSnapshot ProjectSnapshot::whole_text(std::string_view text) {
    return ProjectSnapshot({std::make_shared<const CompressedText>(text)});
}

std::string ProjectSnapshot::text() const {
    // Any count other than PROJECT_PART_COUNT means a whole-text snapshot (one part) or an empty
    // one, which gives an empty string.
    if (parts_.size() != PROJECT_PART_COUNT) return parts_.empty() ? std::string() : parts_.front()->text();
    std::vector<std::string> texts;
    texts.reserve(parts_.size());
    // Each part is decompressed into an owned string first, because the views built next point
    // into these strings.
    for (const Part& part : parts_) texts.push_back(part->text());
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return project_text_from_parts(views);
}

bool ProjectSnapshot::same_text(const ProjectSnapshot& other) const {
    // A whole-text snapshot and a parted one cannot be matched part by part, so their full texts
    // are compared instead.
    if (parts_.size() != other.parts_.size()) return text() == other.text();
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // Parts that share a pointer are skipped; only parts that differ are compared by value.
        if (parts_[i] != other.parts_[i] && *parts_[i] != *other.parts_[i]) return false;
    }
    return true;
}

}  // namespace varek
