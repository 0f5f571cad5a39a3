#pragma once
// One stretch of address space that many delay lines are carved from (a
// live instance's voices: dsp/line_buffer.h), and what else the audio
// thread writes beside them (engine/synth/engine_arena.h). Backing and releasing lines
// one mapping each cost the host's main thread a kernel call per line and,
// under this machine's hypervisor, about 7 us per 4 KiB page on the first
// write; one mapping advised for huge pages costs a few calls and a few
// 2 MiB pages instead, and closing an instance is one unmap.
//
// The mapping starts on a 2 MiB boundary and, from 2 MiB on, is made of
// whole huge pages, so that the kernel can hand all of it out in huge pages
// where it offers them (transparent huge pages "always" or "madvise");
// elsewhere it falls back to 4 KiB pages and works the same. The last huge
// page, partly unused, costs up to 2 MiB of resident memory: backing that
// part in 4 KiB pages instead cost the activation more than all the huge
// pages together (measured: 1.2-1.9 ms for an activation at 48 kHz, 8-14 ms
// with the last 1 MB in small pages).

#include <cstddef>

namespace varek {

class LineArena {
public:
    // Each line starts on a cache line of its own.
    static constexpr std::size_t LINE_ALIGNMENT = 64;

    LineArena() = default;
    // Main thread. Address space for `bytes` bytes (reserved without swap
    // accounting), none of it backed yet. Throws std::bad_alloc when the
    // address space runs out.
    explicit LineArena(std::size_t bytes);
    ~LineArena();
    LineArena(LineArena&& other) noexcept;
    LineArena& operator=(LineArena&& other) noexcept;
    LineArena(const LineArena&) = delete;
    LineArena& operator=(const LineArena&) = delete;

    // Any thread. The bytes a line of `cells` cells takes in an arena, and
    // a stretch of `bytes` bytes (a queue's storage, say).
    static std::size_t footprint(std::size_t cells);
    static std::size_t footprint_bytes(std::size_t bytes);

    // Main thread. The next `cells` cells, +0 (or as the kernel hands them
    // out: zeros), on LINE_ALIGNMENT; null when the arena has no room left.
    float* take(std::size_t cells);
    // Main thread. The next `bytes` bytes, as take() hands out cells.
    void* take_bytes(std::size_t bytes);

    // Main thread. Every page backed with memory now, so that no write
    // costs a page fault: the kernel populates the whole arena in one call,
    // then one byte of each 4 KiB page is written back as it is (which also
    // fills a hypervisor's own page tables; where the call is missing, that
    // backs the pages). False, nothing backed for certain, when the kernel
    // refuses (no memory left): the caller must not hand the lines to an
    // audio thread. Costs nothing once backed.
    bool back();
    bool backed() const { return backed_; }

    std::size_t bytes() const { return bytes_; }
    std::size_t used() const { return used_; }

private:
    void release();

    char* start_ = nullptr;
    std::size_t bytes_ = 0;   // usable, from start_
    std::size_t mapped_ = 0;  // the mapping, whole 4 KiB pages from start_
    std::size_t used_ = 0;
    bool backed_ = false;
};

// Tests only: from here on the kernel's population of an arena answers with
// `error` (an errno value) instead of being asked; 0 asks the kernel again.
// A failure point of our own, so that refused backing can be tested without
// exhausting the machine's memory.
void fail_line_population_for_testing(int error);

}  // namespace varek
