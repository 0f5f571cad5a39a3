/*
 * Reserves one anonymous mapping, which starts on a huge-page boundary and is sized in whole huge
 * pages once it reaches 2 MiB. It hands out 64-byte-aligned slices from the start in order, and
 * backs every page on request. The constructor maps, take_bytes advances used_ within the usable
 * bytes, back populates and then touches each page once, and release (destructor, move assignment)
 * unmaps the whole mapping. A move leaves its source empty, so only one object unmaps. A test hook
 * makes population report a chosen errno.
 */
#include "dsp/line_arena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>
#include <utility>

namespace varek {
namespace {

constexpr std::size_t HUGE_PAGE_BYTES = std::size_t(2) << 20;

// Nonzero: the errno that populate reports instead of asking the kernel.
std::atomic<int> population_failure{0};

// Queried once; 4096 when sysconf gives no size.
std::size_t arena_page_bytes() {
    static const std::size_t bytes = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? std::size_t(page) : std::size_t(4096);
    }();
    return bytes;
}

// Example: round_up(100, 64) = 128, round_up(128, 64) = 128.
std::size_t round_up(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

// 0 on success, else the errno.
int populate(void* start, std::size_t bytes) {
    if (const int error = population_failure.load(std::memory_order_relaxed); error != 0) return error;
    return madvise(start, bytes, MADV_POPULATE_WRITE) == 0 ? 0 : errno;
}

}  // namespace

void fail_line_population_for_testing(int error) {
    population_failure.store(error, std::memory_order_relaxed);
}

std::size_t LineArena::footprint(std::size_t cells) {
    return footprint_bytes(cells * sizeof(float));
}

std::size_t LineArena::footprint_bytes(std::size_t bytes) {
    return round_up(bytes, LINE_ALIGNMENT);
}

LineArena::LineArena(std::size_t bytes) {
    if (bytes == 0) return;
    // Whole huge pages from the first on: a last one backed in small pages
    // would cost more than all the others (see the header).
    const bool huge = bytes >= HUGE_PAGE_BYTES;
    // Example: 3 MiB maps 4 MiB plus 2 MiB of slack; 10000 bytes with 4 KiB pages maps 12288 and
    // no slack.
    const std::size_t mapped = round_up(bytes, huge ? HUGE_PAGE_BYTES : arena_page_bytes());
    // Room to move the start onto a huge page's boundary; the slack on
    // either side goes back at once.
    const std::size_t slack = huge ? HUGE_PAGE_BYTES : 0;
    void* address = mmap(nullptr, mapped + slack, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (address == MAP_FAILED) throw std::bad_alloc();
    auto* raw = static_cast<char*>(address);
    char* start = raw;
    if (slack != 0) {
        const auto at = reinterpret_cast<std::uintptr_t>(raw);
        // The start moves forward by less than slack, so start + mapped stays inside the
        // reservation.
        start = raw + (round_up(at, HUGE_PAGE_BYTES) - at);
        if (start != raw) munmap(raw, std::size_t(start - raw));
        // Together the two unmaps return exactly slack bytes, leaving mapped bytes from start.
        if (const std::size_t tail = std::size_t(raw + mapped + slack - (start + mapped)); tail != 0)
            munmap(start + mapped, tail);
        // Where the kernel offers huge pages only on request.
        madvise(start, mapped, MADV_HUGEPAGE);
    }
    start_ = start;
    bytes_ = bytes;
    mapped_ = mapped;
}

LineArena::~LineArena() {
    release();
}

LineArena::LineArena(LineArena&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      used_(std::exchange(other.used_, 0)),
      backed_(std::exchange(other.backed_, false)) {}

LineArena& LineArena::operator=(LineArena&& other) noexcept {
    if (this != &other) {
        release();
        start_ = std::exchange(other.start_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        used_ = std::exchange(other.used_, 0);
        backed_ = std::exchange(other.backed_, false);
    }
    return *this;
}

void LineArena::release() {
    // Unmaps the whole mapping (mapped_), not just the usable bytes.
    if (start_ != nullptr) munmap(start_, mapped_);
    start_ = nullptr;
    bytes_ = mapped_ = used_ = 0;
    backed_ = false;
}

float* LineArena::take(std::size_t cells) {
    return static_cast<float*>(take_bytes(cells * sizeof(float)));
}

void* LineArena::take_bytes(std::size_t bytes) {
    const std::size_t taken = footprint_bytes(bytes);
    // used_ stays at most bytes_, so the subtraction cannot wrap. Example: 10 cells take 64 bytes.
    if (start_ == nullptr || taken > bytes_ - used_) return nullptr;
    void* start = start_ + used_;
    used_ += taken;
    return start;
}

bool LineArena::back() {
    if (backed_ || start_ == nullptr) return true;
    // EINVAL: a kernel older than 5.14 has no such call; the writes below
    // back the pages then.
    if (const int error = populate(start_, mapped_); error != 0 && error != EINVAL) return false;
    volatile char* const bytes = start_;
    // One write per page; volatile keeps the compiler from dropping the writes that read back the
    // same value.
    for (std::size_t i = 0; i < mapped_; i += arena_page_bytes()) bytes[i] = bytes[i];
    backed_ = true;
    return true;
}

}  // namespace varek
