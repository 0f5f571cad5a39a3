#pragma once
// A project text as the undo history keeps it: its parts (project/
// project_parts.h), each compressed on its own and shared with every other
// snapshot and with the live text cache that holds the same part, so a step
// costs only the parts its edit changed. A snapshot can also hold one whole
// text as it came.
//
// Threads: any but the audio thread. A snapshot never changes once made.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/compressed_text.h"

namespace varek {

class ProjectSnapshot {
public:
    using Part = std::shared_ptr<const CompressedText>;

    // PROJECT_PART_COUNT parts in part order.
    explicit ProjectSnapshot(std::vector<Part> parts) : parts_(std::move(parts)) {}
    // A whole project text. Throws std::bad_alloc when memory runs out.
    static ProjectSnapshot whole_text(std::string_view text);

    // The project text, byte for byte as it was written. Throws std::bad_alloc.
    std::string text() const;
    // Whether the two hold the same text: parts they share are not looked
    // at, and others are compared compressed.
    bool same_text(const ProjectSnapshot& other) const;

    bool operator==(const ProjectSnapshot& other) const { return same_text(other); }

    const std::vector<Part>& parts() const { return parts_; }

private:
    std::vector<Part> parts_;
};

}  // namespace varek
