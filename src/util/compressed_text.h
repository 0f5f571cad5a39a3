#pragma once
// A text kept compressed (zstd, its fastest level), for texts that are kept
// long and read back rarely: the editor's undo steps. The same text always
// compresses to the same bytes, so two stored texts compare equal exactly
// when their texts do, without being expanded.
//
// Threads: any but the audio thread (it allocates). A stored text never
// changes, so one can be shared between threads.

#include <cstddef>
#include <string>
#include <string_view>

namespace varek {

class CompressedText {
public:
    // Throws std::bad_alloc when memory runs out.
    explicit CompressedText(std::string_view text);

    // The text as it was given. Throws std::bad_alloc when memory runs out.
    std::string text() const;
    // Its length, and what it takes compressed.
    std::size_t size() const { return size_; }
    std::size_t stored_bytes() const { return bytes_.size(); }

    bool operator==(const CompressedText&) const = default;

private:
    std::string bytes_;
    std::size_t size_ = 0;
};

}  // namespace varek
