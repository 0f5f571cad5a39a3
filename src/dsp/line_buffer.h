#pragma once
// A unit's delay line that costs resident memory only where it has been
// written. A line of a page or more lives in address space of its own
// (an anonymous private mapping, reserved without swap accounting): the
// kernel hands every page out as zeros, and a page the unit never writes
// stays the shared zero page, so a voice can hold every line any setting
// may reach (a second of delay, the reverb tanks, the comb lines) and pay
// only for the units that have sounded. Shorter lines sit on the heap.
//
// The first write to a page is a page fault the kernel serves on the
// writing thread: no lock or allocation of the process, but kernel work
// (a page taken and cleared), once per page and line.
//
// The line knows whether it may hold anything but +0: writing access
// (the non-const accessors) says it may, so clearing, copying or checking a
// line never written touches none of its pages (a read can back a page as
// much as a write: some kernels hand out no shared zero page).

#include <cstddef>

namespace varek {

class LineBuffer {
public:
    LineBuffer() = default;
    // Main or worker thread: `size` cells of +0. Throws std::bad_alloc when
    // the address space or the heap runs out.
    explicit LineBuffer(std::size_t size);
    ~LineBuffer();
    LineBuffer(LineBuffer&& other) noexcept;
    LineBuffer& operator=(LineBuffer&& other) noexcept;
    // Main or worker thread: a copy (allocates).
    LineBuffer(const LineBuffer& other);
    // The owner's thread: a copy of `other`'s cells; between lines of one
    // size (a stereo pair's two sides) it allocates nothing and writes only
    // where either line holds anything but +0.
    LineBuffer& operator=(const LineBuffer& other);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Writing access: from here the line may hold anything.
    float* data() {
        written_ = true;
        return cells_;
    }
    float* begin() { return data(); }
    float* end() { return data() + size_; }
    float& operator[](std::size_t i) { return data()[i]; }
    const float* data() const { return cells_; }
    const float* begin() const { return cells_; }
    const float* end() const { return cells_ + size_; }
    const float& operator[](std::size_t i) const { return cells_[i]; }

    // Any thread that owns the line. Whether every cell holds +0 (a line
    // written since its last clear is read through).
    bool silent() const;

    // The owner's thread (the audio thread included): every cell +0.
    // Allocates nothing; a line written since its last clear is read
    // through and only cells that hold anything but +0 are written.
    void clear();

    // Main or worker thread: a line of `size` cells of +0; one of that size
    // already is cleared in place (allocates nothing).
    void assign_silent(std::size_t size);

    // Main or worker thread: the line becomes `size` cells long and keeps
    // the first cells that fit, the rest +0. Allocates unless the size
    // stays.
    void resize_keeping(std::size_t size);

private:
    void release();

    float* cells_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_bytes_ = 0;  // 0: on the heap (or none)
    bool written_ = false;          // false: every cell holds +0
};

}  // namespace varek
