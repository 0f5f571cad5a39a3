#include "dsp/line_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace varek {
namespace {

std::size_t page_bytes() {
    static const std::size_t bytes = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? std::size_t(page) : std::size_t(4096);
    }();
    return bytes;
}

// Cells checked at a time by clear: one test per run of zeros.
constexpr std::size_t CLEAR_RUN = 16;

bool holds_only_plus_zero(const float* cells, std::size_t count) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < count; ++i) bits |= std::bit_cast<std::uint32_t>(cells[i]);
    return bits == 0;
}

// Copies `count` cells, skipping runs where both lines hold only +0;
// `to_silent` says the destination holds only +0 (and is not read).
void copy_written(const float* from, float* to, std::size_t count, bool to_silent) {
    for (std::size_t i = 0; i < count; i += CLEAR_RUN) {
        const std::size_t run = std::min(CLEAR_RUN, count - i);
        if (!holds_only_plus_zero(from + i, run) || (!to_silent && !holds_only_plus_zero(to + i, run)))
            std::memcpy(to + i, from + i, run * sizeof(float));
    }
}

}  // namespace

LineBuffer::LineBuffer(std::size_t size) {
    if (size == 0) return;
    const std::size_t bytes = size * sizeof(float);
    if (bytes < page_bytes()) {
        cells_ = new float[size]();
        backed_ = true;
    } else {
        const std::size_t mapped = (bytes + page_bytes() - 1) / page_bytes() * page_bytes();
        void* address =
            mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (address == MAP_FAILED) throw std::bad_alloc();
        // A huge page would back two megabytes at the first write.
        madvise(address, mapped, MADV_NOHUGEPAGE);
        cells_ = static_cast<float*>(address);
        mapped_bytes_ = mapped;
    }
    size_ = size;
}

LineBuffer::~LineBuffer() {
    release();
}

LineBuffer::LineBuffer(LineBuffer&& other) noexcept
    : cells_(std::exchange(other.cells_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_bytes_(std::exchange(other.mapped_bytes_, 0)),
      written_(std::exchange(other.written_, false)),
      backed_(std::exchange(other.backed_, false)) {}

LineBuffer::LineBuffer(const LineBuffer& other) : LineBuffer(other.size_) {
    *this = other;
}

LineBuffer& LineBuffer::operator=(const LineBuffer& other) {
    if (this == &other) return *this;
    if (size_ != other.size_) *this = LineBuffer(other.size_);
    if (!other.written_) {
        clear();
        return *this;
    }
    // A backed line costs no page wherever it is written: one copy of the
    // whole line is quicker than skipping the runs of zeros.
    if (backed_)
        std::memcpy(cells_, other.cells_, size_ * sizeof(float));
    else
        copy_written(other.cells_, cells_, size_, !written_);
    written_ = true;
    return *this;
}

LineBuffer& LineBuffer::operator=(LineBuffer&& other) noexcept {
    if (this != &other) {
        release();
        cells_ = std::exchange(other.cells_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_bytes_ = std::exchange(other.mapped_bytes_, 0);
        written_ = std::exchange(other.written_, false);
        backed_ = std::exchange(other.backed_, false);
    }
    return *this;
}

void LineBuffer::release() {
    if (cells_ == nullptr) return;
    if (mapped_bytes_ != 0)
        munmap(cells_, mapped_bytes_);
    else
        delete[] cells_;
    cells_ = nullptr;
    size_ = 0;
    mapped_bytes_ = 0;
    written_ = false;
    backed_ = false;
}

bool LineBuffer::silent() const {
    return !written_ || holds_only_plus_zero(cells_, size_);
}

void LineBuffer::clear() {
    if (!written_) return;
    for (std::size_t i = 0; i < size_; i += CLEAR_RUN) {
        const std::size_t run = std::min(CLEAR_RUN, size_ - i);
        if (!holds_only_plus_zero(cells_ + i, run)) std::fill_n(cells_ + i, run, 0.f);
    }
    written_ = false;
}

void LineBuffer::assign_silent(std::size_t size) {
    if (size == size_)
        clear();
    else
        *this = LineBuffer(size);
}

void LineBuffer::back_pages() {
    if (backed_ || cells_ == nullptr) return;
    // The kernel backs the whole line in one call (where it can: Linux 5.14
    // on), far cheaper than a fault a page. One cell of each page is then
    // written back as it is, changing nothing: where the call is missing
    // that backs the page, and under a hypervisor that keeps page tables of
    // its own (shadow paging) it fills those too, which the call leaves to
    // the first write from the process (measured: 27 ms over 16 MB,
    // otherwise paid by the audio thread's first blocks).
    if (madvise(cells_, mapped_bytes_, MADV_POPULATE_WRITE) != 0 && errno != EINVAL) return;
    volatile float* const cells = cells_;
    for (std::size_t i = 0; i < mapped_bytes_ / sizeof(float); i += page_bytes() / sizeof(float))
        cells[i] = cells[i];
    backed_ = true;
}

void LineBuffer::resize_keeping(std::size_t size) {
    if (size == size_) return;
    LineBuffer resized(size);
    if (written_) {
        copy_written(cells_, resized.cells_, std::min(size_, size), true);
        resized.written_ = true;
    }
    *this = std::move(resized);
}

}  // namespace varek
