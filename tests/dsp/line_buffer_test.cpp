#include "dsp/line_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "dsp/line_arena.h"
#include "support/allocation_count.h"
#include "support/thread_page_faults.h"

namespace varek::line_buffer_test {
namespace {

// Pages of `line` the process has written (present and its own, which the
// kernel's shared zero page never is), from /proc/self/pagemap.
std::size_t written_pages(const LineBuffer& line) {
    const long page = sysconf(_SC_PAGESIZE);
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) return ~std::size_t(0);
    const auto first = reinterpret_cast<std::uintptr_t>(line.data()) / std::uintptr_t(page);
    const auto last =
        (reinterpret_cast<std::uintptr_t>(line.data() + line.size()) - 1) / std::uintptr_t(page);
    std::size_t written = 0;
    for (std::uintptr_t p = first; p <= last; ++p) {
        std::uint64_t entry = 0;
        if (pread(fd, &entry, sizeof entry, off_t(p * sizeof entry)) != sizeof entry) break;
        const bool present = (entry >> 63) & 1, exclusive = (entry >> 56) & 1;
        if (present && exclusive) ++written;
    }
    close(fd);
    return written;
}

constexpr std::size_t LONG_LINE = 1 << 18;  // a megabyte: 256 pages of 4 KiB

TEST(LineBuffer, ALineNeverWrittenBacksNoPageThroughClearsCopiesAndChecks) {
    LineBuffer line(LONG_LINE);
    line.clear();
    EXPECT_TRUE(line.silent());
    LineBuffer twin(LONG_LINE);
    twin = line;
    const LineBuffer copy(line);
    line.resize_keeping(LONG_LINE + 1000);
    EXPECT_EQ(written_pages(line), 0u);
    EXPECT_EQ(written_pages(twin), 0u);
    EXPECT_EQ(written_pages(copy), 0u);
    // One written cell backs its page; a copy into a line never written
    // backs the same one page (reading the source may back its pages where
    // the kernel has no shared zero page).
    line[LONG_LINE / 2] = 1.f;
    EXPECT_EQ(written_pages(line), 1u);
    twin = line;
    EXPECT_EQ(written_pages(twin), 1u);
}

// Lines carved from one arena as a live instance's voices are, placed in
// the arena's order and backed as `backed` says.
LineArena place_in_one_arena(std::initializer_list<LineBuffer*> lines, bool backed) {
    std::size_t bytes = 0;
    for (const LineBuffer* line : lines) bytes += LineArena::footprint(line->size());
    LineArena arena(bytes);
    if (backed) {
        EXPECT_TRUE(arena.back());
    }
    for (LineBuffer* line : lines) line->place(arena.take(line->size()), backed);
    return arena;
}

// An arena line of `size` cells, waiting for its place.
LineBuffer arena_line(std::size_t size) {
    LineBuffer line;
    line.place_in_arena();
    line.assign_silent(size);
    return line;
}

// Backing an arena (as a live instance's activation does) takes every page
// from the kernel before the audio thread runs: writing every cell of its
// lines afterwards costs the writing thread no page fault, and the cells
// carried into it keep what they held. A line backed but never written
// still counts as silent.
TEST(LineBuffer, LinesInABackedArenaHoldEveryPageAndWritesCostNoFault) {
    LineBuffer fresh = arena_line(LONG_LINE), written = arena_line(LONG_LINE);
    // Where they were before: an arena that was never backed.
    LineArena first = place_in_one_arena({&fresh, &written}, false);
    written[3] = -0.f;
    written[LONG_LINE - 1] = 2.f;
    for (LineBuffer* line : {&fresh, &written}) {
        line->resize_keeping(LONG_LINE + 1);
        ASSERT_TRUE(line->waiting());
    }
    const LineArena second = place_in_one_arena({&fresh, &written}, true);
    const std::size_t pages = LONG_LINE * sizeof(float) / std::size_t(sysconf(_SC_PAGESIZE));
    EXPECT_GE(written_pages(fresh), pages);
    EXPECT_GE(written_pages(written), pages);
    EXPECT_TRUE(fresh.backed());
    EXPECT_TRUE(fresh.silent());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::as_const(written)[3]), std::bit_cast<std::uint32_t>(-0.f));
    EXPECT_EQ(std::as_const(written)[LONG_LINE - 1], 2.f);
    EXPECT_EQ(std::as_const(written)[LONG_LINE], 0.f);

    const std::size_t faults = test::thread_page_faults();
    for (float& cell : fresh) cell = 1.f;
    if (test::PAGE_FAULTS_COUNTED) {
        EXPECT_EQ(test::thread_page_faults() - faults, 0u);
    }
}

// A rate that needs no more than an arena line holds keeps it where it is:
// shorter, then as long again, it reads +0 past what it kept, and nothing
// waits to be placed anew. Only a size past its place makes it wait.
TEST(LineBuffer, AnArenaLineSizedWithinItsPlaceStaysThere) {
    LineBuffer line = arena_line(1000);
    const LineArena arena = place_in_one_arena({&line}, true);
    const float* const place = std::as_const(line).data();
    for (std::size_t i = 0; i < 1000; ++i) line[i] = float(i + 1);

    line.resize_keeping(400);
    line.resize_keeping(1000);
    EXPECT_FALSE(line.waiting());
    EXPECT_EQ(std::as_const(line).data(), place);
    EXPECT_EQ(std::as_const(line)[399], 400.f);
    for (std::size_t i = 400; i < 1000; ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(std::as_const(line)[i]), 0u);

    line.assign_silent(700);
    EXPECT_FALSE(line.waiting());
    EXPECT_EQ(std::as_const(line).data(), place);
    EXPECT_TRUE(line.silent());

    line.assign_silent(1001);
    EXPECT_TRUE(line.waiting());
}

TEST(LineBuffer, ClearLeavesOnlyPlusZeroAndCopiesAreExactWithoutAllocating) {
    // Lines in a backed arena copy whole, the others run by run.
    for (const bool backed : {false, true})
        for (const std::size_t size : {std::size_t(100), LONG_LINE}) {
            SCOPED_TRACE(size);
            SCOPED_TRACE(backed ? "backed" : "not backed");
            LineBuffer line = backed ? arena_line(size) : LineBuffer(size);
            LineBuffer other = backed ? arena_line(size) : LineBuffer(size);
            const LineArena arena = backed ? place_in_one_arena({&line, &other}, true) : LineArena();
            line[0] = -0.f;
            line[size - 1] = 3.f;
            other[size / 2] = 2.f;
            EXPECT_FALSE(line.silent());
            {
                test::AllocationCount count;
                other = line;  // a stereo pair's sides on the audio thread
                line.clear();
                EXPECT_EQ(count.count(), 0u);
            }
            EXPECT_TRUE(line.silent());
            for (const float cell : std::as_const(line)) ASSERT_EQ(std::bit_cast<std::uint32_t>(cell), 0u);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::as_const(other)[0]),
                      std::bit_cast<std::uint32_t>(-0.f));
            EXPECT_EQ(std::as_const(other)[size / 2], 0.f);
            EXPECT_EQ(std::as_const(other)[size - 1], 3.f);
            if (backed) continue;
            // A longer line keeps the cells that fit, the rest +0.
            other.resize_keeping(size + 7);
            ASSERT_EQ(other.size(), size + 7);
            EXPECT_EQ(std::as_const(other)[size - 1], 3.f);
            EXPECT_EQ(std::as_const(other)[size + 6], 0.f);
        }
}

// Where the kernel refuses to back an arena (no memory left), backing says
// so and the arena is not taken for backed.
TEST(LineArena, BackingThatTheKernelRefusesFails) {
    LineArena arena(LONG_LINE * sizeof(float));
    fail_line_population_for_testing(ENOMEM);
    EXPECT_FALSE(arena.back());
    EXPECT_FALSE(arena.backed());
    fail_line_population_for_testing(0);
    EXPECT_TRUE(arena.back());
    EXPECT_TRUE(arena.backed());
}

}  // namespace
}  // namespace varek::line_buffer_test
