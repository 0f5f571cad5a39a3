#include "dsp/line_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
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

// Writes +0 over the runs of `count` cells that hold anything else.
void zero_written_runs(float* cells, std::size_t count) {
    for (std::size_t i = 0; i < count; i += CLEAR_RUN) {
        const std::size_t run = std::min(CLEAR_RUN, count - i);
        if (!holds_only_plus_zero(cells + i, run)) std::fill_n(cells + i, run, 0.f);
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
    size_ = capacity_ = size;
}

LineBuffer::~LineBuffer() {
    release();
}

LineBuffer::LineBuffer(LineBuffer&& other) noexcept
    : cells_(std::exchange(other.cells_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_bytes_(std::exchange(other.mapped_bytes_, 0)),
      kept_(std::exchange(other.kept_, 0)),
      written_(std::exchange(other.written_, false)),
      backed_(std::exchange(other.backed_, false)),
      in_arena_(std::exchange(other.in_arena_, false)),
      waiting_(std::exchange(other.waiting_, false)) {}

LineBuffer::LineBuffer(const LineBuffer& other) : LineBuffer(other.size_) {
    *this = other;
}

LineBuffer& LineBuffer::operator=(const LineBuffer& other) {
    if (this == &other) return *this;
    if (in_arena_ && (waiting_ || other.waiting_ || size_ != other.size_)) {
        // Only between a failed placement and the next: the pair's sides
        // wait for their places, and this one starts silent there.
        size_ = other.size_;
        waiting_ = true;
        kept_ = 0;
        written_ = false;
        return *this;
    }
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
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_bytes_ = std::exchange(other.mapped_bytes_, 0);
        kept_ = std::exchange(other.kept_, 0);
        written_ = std::exchange(other.written_, false);
        backed_ = std::exchange(other.backed_, false);
        in_arena_ = std::exchange(other.in_arena_, false);
        waiting_ = std::exchange(other.waiting_, false);
    }
    return *this;
}

void LineBuffer::release() {
    if (cells_ != nullptr && !in_arena_) {
        if (mapped_bytes_ != 0)
            munmap(cells_, mapped_bytes_);
        else
            delete[] cells_;
    }
    cells_ = nullptr;
    size_ = capacity_ = mapped_bytes_ = kept_ = 0;
    written_ = backed_ = waiting_ = false;
}

bool LineBuffer::silent() const {
    return !written_ || holds_only_plus_zero(cells_, reachable());
}

void LineBuffer::clear() {
    if (!written_) return;
    if (waiting_)
        kept_ = 0;  // what waits to be carried over is simply not carried
    else
        zero_written_runs(cells_, size_);
    written_ = false;
}

void LineBuffer::assign_silent(std::size_t size) {
    if (in_arena_) {
        if (!waiting_ && size <= capacity_) {
            clear();
            size_ = size;
            return;
        }
        size_ = size;
        waiting_ = true;
        kept_ = 0;
        written_ = false;
        return;
    }
    if (size == size_)
        clear();
    else
        *this = LineBuffer(size);
}

void LineBuffer::place_in_arena() {
    release();
    in_arena_ = true;
}

void LineBuffer::place(float* cells, bool backed) {
    if (written_) {
        const std::size_t count = reachable();
        if (backed)
            std::memcpy(cells, cells_, count * sizeof(float));
        else
            copy_written(cells_, cells, count, true);
    }
    cells_ = cells;
    capacity_ = size_;
    waiting_ = false;
    kept_ = 0;
    backed_ = backed;
}

void LineBuffer::resize_keeping(std::size_t size) {
    if (size == size_) return;
    if (in_arena_) {
        if (!waiting_ && size <= capacity_) {
            // The cells dropped go back to +0, as past the end they must be.
            if (size < size_ && written_) zero_written_runs(cells_ + size, size_ - size);
            size_ = size;
            return;
        }
        kept_ = written_ ? std::min(reachable(), size) : 0;
        size_ = size;
        waiting_ = true;
        return;
    }
    LineBuffer resized(size);
    if (written_) {
        copy_written(cells_, resized.cells_, std::min(size_, size), true);
        resized.written_ = true;
    }
    *this = std::move(resized);
}

}  // namespace varek
