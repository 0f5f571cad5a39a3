#pragma once
// A unit's delay line. A line of a page or more lives in address space of
// its own (an anonymous private mapping, reserved without swap
// accounting): the kernel hands every page out as zeros and backs it with
// memory at its first touch, a page fault served on the touching thread
// (no lock or allocation of the process, but kernel work: a page taken and
// cleared). Shorter lines sit on the heap, written at construction.
//
// A line that an audio thread writes is backed before that thread runs
// (back_pages, on the thread that activates the instance), so the audio
// thread never waits for the kernel to back a page: every page then costs
// resident memory, whether the unit ever sounds or not. A line never
// backed (an export's) costs memory only where it is touched.
//
// The line knows whether it may hold anything but +0: writing access
// (the non-const accessors) says it may, so clearing, copying or checking a
// line never written reads none of its cells. Backing changes no cell, so
// a line backed but never written still counts as holding only +0.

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
    // size (a stereo pair's two sides) it allocates nothing, and into a line
    // not backed it writes only where either line holds anything but +0.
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
    // stays; a new line is not backed yet.
    void resize_keeping(std::size_t size);

    // The thread that activates the owner, before an audio thread writes
    // the line: every page backed by memory now (populated by the kernel in
    // one call, then one cell of each page written back as it is), so that
    // no write costs a page fault. The cells stay as they are. A line
    // backed already, or on the heap, costs nothing here: no call into the
    // kernel. Where the kernel has no memory left the line stays unbacked.
    void back_pages();
    // Any thread that owns the line: whether every page is backed.
    bool backed() const { return backed_; }

private:
    void release();

    float* cells_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_bytes_ = 0;  // 0: on the heap (or none)
    bool written_ = false;          // false: every cell holds +0
    bool backed_ = false;           // every page backed (a heap line always)
};

}  // namespace varek
