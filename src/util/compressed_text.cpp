#include "util/compressed_text.h"

#include <zstd.h>

#include <new>

namespace varek {
namespace {

// Repetitive texts such as the project's default steps shrink a
// hundredfold already at the fastest level, at several gigabytes a second.
constexpr int COMPRESSION_LEVEL = 1;

}  // namespace

CompressedText::CompressedText(std::string_view text) : size_(text.size()) {
    bytes_.resize(ZSTD_compressBound(text.size()));
    const std::size_t written =
        ZSTD_compress(bytes_.data(), bytes_.size(), text.data(), text.size(), COMPRESSION_LEVEL);
    // With room for the bound, only an allocation inside the library can fail.
    if (ZSTD_isError(written)) throw std::bad_alloc();
    bytes_.resize(written);
    bytes_.shrink_to_fit();
}

std::string CompressedText::text() const {
    std::string out(size_, '\0');
    const std::size_t read = ZSTD_decompress(out.data(), out.size(), bytes_.data(), bytes_.size());
    // The bytes are our own compression of exactly this many characters.
    if (ZSTD_isError(read) || read != size_) throw std::bad_alloc();
    return out;
}

}  // namespace varek
