#pragma once
// A unit's delay line, in one of two kinds of memory:
//
// - A line of its own (an export's, a unit's in a test). One of a page or
//   more lives in address space of its own (an anonymous private mapping,
//   reserved without swap accounting): the kernel hands every page out as
//   zeros and backs it with memory at its first touch, a page fault served
//   on the touching thread. Shorter lines sit on the heap, written at
//   construction. Such a line costs memory only where it is touched.
// - A line carved from its owner's LineArena (a live instance's voices,
//   place_in_arena). Its owner places it (place) and backs the arena before
//   an audio thread runs, so the audio thread never waits for the kernel to
//   back a page: every page then costs resident memory, whether the unit
//   ever sounds or not. Sized within the cells it has, the line stays where
//   it is; sized beyond them it waits for its owner to place it anew (in a
//   new arena, where what it kept is carried over) and must not be read or
//   written meanwhile.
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
    // The owner's thread: a copy of `other`'s cells (a line of the same
    // kind); between lines of one size (a stereo pair's two sides) it
    // allocates nothing, and into a line not backed it writes only where
    // either line holds anything but +0. An arena line of another size, or
    // one of the two waiting, becomes a silent line of `other`'s size that
    // waits for its place.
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
    // already, or an arena line with room for it, is cleared in place
    // (allocates nothing).
    void assign_silent(std::size_t size);

    // Main or worker thread: the line becomes `size` cells long and keeps
    // the first cells that fit, the rest +0. A line of its own allocates
    // unless the size stays; a new line is not backed yet. An arena line
    // with room for `size` stays where it is.
    void resize_keeping(std::size_t size);

    // Any thread that owns the line: whether every page is backed (a heap
    // line always; an arena line once placed in a backed arena).
    bool backed() const { return backed_; }

    // ---- arena lines ----
    // Main thread, before the line is first sized: from here on its owner
    // places its cells in a LineArena. (A line that holds cells already
    // lets them go.)
    void place_in_arena();
    bool in_arena() const { return in_arena_; }
    // Any thread that owns the line: an arena line sized beyond the cells it
    // has, waiting for its owner to place it. Neither read nor write it.
    bool waiting() const { return waiting_; }
    // Any thread that owns the line: the cells its place has room for (a
    // waiting line's old place).
    std::size_t capacity() const { return capacity_; }
    // Main thread, on an arena line: its cells from here on are `cells`
    // (room for size() cells, all +0, from an arena whose pages are backed
    // or not as `backed` says), with what it held carried over; the cells it
    // leaves stay as they are (their arena goes whole).
    void place(float* cells, bool backed);
    // Main thread, on an arena line that does not wait: the arena it sits
    // in has been backed since it was placed.
    void note_backed() { backed_ = true; }

private:
    void release();
    // The cells at cells_ that may hold anything but +0: size_, or what a
    // waiting line keeps.
    std::size_t reachable() const { return waiting_ ? kept_ : size_; }

    float* cells_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;      // cells at cells_; past size_ all +0
    std::size_t mapped_bytes_ = 0;  // 0: on the heap, in an arena (or none)
    std::size_t kept_ = 0;          // a waiting line's cells to carry over
    bool written_ = false;          // false: every cell holds +0
    bool backed_ = false;           // every page backed (a heap line always)
    bool in_arena_ = false;         // the cells belong to the owner's arena
    bool waiting_ = false;          // an arena line sized beyond capacity_
};

}  // namespace varek
